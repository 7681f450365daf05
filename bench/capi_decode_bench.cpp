// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding CAPI messages per second: the readers the link classes use on a
// mix of received messages, the building of the requests and responses,
// and capidump's full decoding into a text line.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "capi/capi_message.h"
#include "tools/capidump_decoder.h"

using namespace capi;

namespace {

// Measures three paths through the CAPI message code: reading fields, building messages and
// decoding to text. ReceivedMix turns hex strings into byte vectors, which the reading and the
// text benchmark both walk, so their rates rest on the same messages. The building benchmark needs
// no input and writes into one local buffer. Each reports items per second, counted in messages
// and not in loop rounds.
std::vector<std::vector<uint8_t>> ReceivedMix() {
    const char* aszHex[] = {
        "14 00 01 00 02 02 05 00 02 01 00 01 01 33 05 21 31 32 33 34",  // CONNECT IND
        "0C 00 01 00 02 01 00 00 02 01 00 00",                          // CONNECT CONF
        "0F 00 01 00 07 02 03 00 02 01 24 00 02 41 42",                 // INFO IND
        "0C 00 01 00 04 02 09 00 02 01 80 34",                          // DISCONNECT IND
        "0B 00 01 00 05 01 00 00 00 00 00",                             // LISTEN CONF
        "11 00 01 00 86 02 03 00 01 02 0C 00 00 10 40 00 05",           // DATA_B3 IND
        "0D 00 01 00 86 01 03 00 01 02 07 00 00",                       // DATA_B3 CONF
        "0E 00 01 00 82 01 03 00 02 01 01 02 00 00",                    // CONNECT_B3 CONF
    };
    std::vector<std::vector<uint8_t>> v;
    for (const char* sz : aszHex) {
        std::string strBytes, strError;
        CapidumpDecoder::ParseHex(sz, strBytes, strError);
        v.emplace_back(strBytes.begin(), strBytes.end());
    }
    return v;
}

// Reads one received message the way the link classes dispatch it.
uint32_t ReadAsDispatched(const uint8_t* p, size_t n) {
    CAPIMessageHeader h = ReadHeader(p, n);
    // A message whose header does not hold up counts as 0 and reaches none of the readers below.
    if (!h.bValid) return 0;
    // Command and subcommand form one key: CONNECT IND, 0x02 and 0x02, gives 0x0202. From the mix,
    // CONNECT CONF and DISCONNECT IND have no case of their own and take the default.
    switch ((h.cCommand << 8) | h.cSubCommand) {
        case 0x0202:
            return ReadConnectInd(p, n, false).dwPLCI;
        case 0x0501:
            return ReadListenConf(p, n, false).wInfo;
        case 0x0702:
            return ReadInfoInd(p, n).wInfoNumber;
        case 0x8601:
            return ReadDataB3Conf(p, n).cBlockNumber;
        case 0x8602:
            return ReadDataB3Ind(p, n).dwData;
        case 0x8201:
            return ReadConnectB3Conf(p, n).wNCCI;
        default:
            return ReadIdInfo(p, n).wInfo;
    }
}

void BM_ReadReceivedMessages(benchmark::State& state) {
    // Prepared before the timed loop, so that parsing the hex text is not measured.
    auto msgs = ReceivedMix();
    for (auto _ : state) {
        // Each reader's result is returned up to here and consumed; otherwise the compiler could
        // drop the decoding as unused.
        for (const auto& m : msgs) benchmark::DoNotOptimize(ReadAsDispatched(m.data(), m.size()));
    }
    // One round reads the whole mix of 8 messages, so 1000 rounds count as 8000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(msgs.size()));
}
BENCHMARK(BM_ReadReceivedMessages);

void BM_BuildMessages(benchmark::State& state) {
    uint8_t aBuf[kMaxMsgLen];
    OutgoingMessage out;
    // All four builders get this one buffer, so no allocation for it falls into the timed loop.
    out.pWholeMsg = aBuf;
    out.wApplId = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildListenReq(out, 0, 0x3F, 0x0003, 0x00A2));
        benchmark::DoNotOptimize(BuildConnectReq(out, 0, 0xFFFFFFFF, 1, 0, 0, "0301234567"));
        benchmark::DoNotOptimize(BuildConnectResp(out, 0x0102, 1));
        benchmark::DoNotOptimize(BuildSimpleMessage(out, CMD_INFO, SUB_RESP, 0x0102));
        // Makes the compiler treat the buffer as read, so the writes to it cannot be removed as
        // dead stores.
        benchmark::ClobberMemory();
    }
    // The 4 is the number of build calls in the loop and has to change with them.
    state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_BuildMessages);

void BM_CapidumpLines(benchmark::State& state) {
    auto msgs = ReceivedMix();
    // One decoder serves all rounds, so its construction stays out of the measured time.
    CapidumpDecoder decoder;
    for (auto _ : state) {
        for (const auto& m : msgs)
            benchmark::DoNotOptimize(decoder.DecodeMessage(m.data(), m.size(), true, true));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(msgs.size()));
}
BENCHMARK(BM_CapidumpLines);

}  // namespace

BENCHMARK_MAIN();
