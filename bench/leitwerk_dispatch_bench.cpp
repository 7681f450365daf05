// SPDX-License-Identifier: GPL-3.0-or-later
// Dispatching CAPI messages per second through the link chain: whole poll
// cycles (GetAndDisp fetching from an in-process driver) and direct
// ProcessMessage calls, with and without a trace sink, for the monitor's
// call traffic and for a stream of B3 data blocks under the window.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capi/leitwerk.h"
#include "capi/meldungs_ausgabe.h"
#include "platform/api/trace_console.h"
#include "testing/in_process_driver_world.h"

using namespace capi;

namespace {

using World = capi::testing::InProcessDriverWorld;

class SilentConsole : public TraceConsole {
public:
    void Open(const char*, int, int) override {}
    void Write(const char*, size_t n) override { nBytes += n; }
    size_t nBytes = 0;
};

// The monitor's way with a call: left unanswered.
class MonitorLink : public Leitwerk {
public:
    explicit MonitorLink(CAPIAccess* p) : Leitwerk(p, 0xFF, 0) {}
    uint16_t AnkommenderRuf(uint8_t, uint8_t, char, const char*, const char*) override {
        return kRufIgnorieren;
    }
};

std::vector<uint8_t> Bytes(std::initializer_list<int> a) {
    std::vector<uint8_t> v;
    for (int i : a) v.push_back(uint8_t(i));
    return v;
}

// CONNECT IND, a charging INFO IND, DISCONNECT IND for PLCI 0x0102.
const std::vector<std::vector<uint8_t>> kCallCycle = {
    Bytes({0x14, 0, 1, 0, 0x02, 0x02, 5, 0, 0x02, 0x01, 0, 1, 1, '3', 5, 0x21, '1', '2', '3', '4'}),
    Bytes({0x11, 0, 1, 0, 0x07, 0x02, 6, 0, 0x02, 0x01, 0x02, 0x06, 4, 0, '1', '2', '3'}),
    Bytes({0x0C, 0, 1, 0, 0x04, 0x02, 7, 0, 0x02, 0x01, 0xBB, 0x34}),
};

void BM_GetAndDispCallCycle(benchmark::State& state) {
    World world;
    SilentConsole console;
    MeldungsAusgabe trace(console);
    MonitorLink link(world.access.get());
    if (state.range(0)) link.SetTrace(&trace);
    for (auto _ : state) {
        for (const auto& msg : kCallCycle) {
            world.Deliver(msg.data());
            LeitwerkBase::GetAndDisp();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kCallCycle.size()));
    state.SetLabel(state.range(0) ? "traced" : "no trace");
}
BENCHMARK(BM_GetAndDispCallCycle)->Arg(0)->Arg(1);

void BM_ProcessMessageCallCycle(benchmark::State& state) {
    World world;
    SilentConsole console;
    MeldungsAusgabe trace(console);
    MonitorLink link(world.access.get());
    if (state.range(0)) link.SetTrace(&trace);
    std::vector<std::vector<uint8_t>> aMsgs = kCallCycle;
    for (auto _ : state) {
        for (auto& msg : aMsgs) link.ProcessMessage(msg.data(), uint16_t(msg.size()));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(aMsgs.size()));
    state.SetLabel(state.range(0) ? "traced" : "no trace");
}
BENCHMARK(BM_ProcessMessageCallCycle)->Arg(0)->Arg(1);

// One 130-byte block queued, sent and confirmed per iteration: SendData,
// DATA_B3 REQ, DATA_B3 CONF through the poll, buffer back.
void BM_DataB3BlockRoundTrip(benchmark::State& state) {
    World world;
    Leitwerk link(world.access.get(), 0xFF, 0);
    link.bPLCIValid = 1;
    link.dwPLCI = 0x0101;
    link.bNCCIValid = 1;
    link.wNCCI = 0x0301;
    std::vector<uint8_t> aData(130, 'x');
    std::vector<uint8_t> aConf = Bytes({0x0D, 0, 1, 0, 0x86, 0x01, 0, 0, 0x01, 0x03, 0, 0, 0});
    for (auto _ : state) {
        aConf[10] = link.cBlockNumber;
        link.SendData(aData.data(), uint16_t(aData.size()));
        world.Deliver(aConf.data());
        LeitwerkBase::GetAndDisp();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(aData.size()));
    link.bNCCIValid = 0;
}
BENCHMARK(BM_DataB3BlockRoundTrip);

}  // namespace

BENCHMARK_MAIN();
