// SPDX-License-Identifier: GPL-3.0-or-later
// A call's time through the CAPI 2.0 line beside the simulated line, at the
// driver level: from `isdnsim call` to the CONNECT IND being fetchable
// through lib/rufwacht/capi20/CAPI.DLL (libcapi20 in its helper, remote CAPI
// on 127.0.0.1) and through the simulated line's CAPI.DLL, on one exchange.
// The call is refused with busy, so each ends at once. libcapi20 needs a
// /dev/shm of its own: scripts/bench runs this one inside scripts/shm-world.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/mman.h>

#include <chrono>
#include <string>

#include "testing/test_call_monitor.h"
#include "testing/test_exchange.h"

namespace {

struct Driver {
    explicit Driver(const std::string& strPath)
        : h(dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    void* h;
    template <typename T>
    T Sym(const char* psz) {
        return h ? reinterpret_cast<T>(dlsym(h, psz)) : nullptr;
    }
    line_test::CapiEntries Entries() {
        return {Sym<PFN_API_REGISTER>("API_REGISTER"), Sym<PFN_API_RELEASE>("API_RELEASE"),
                Sym<PFN_API_PUT_MESSAGE>("API_PUT_MESSAGE"),
                Sym<PFN_API_GET_MESSAGE>("API_GET_MESSAGE")};
    }
    ~Driver() {
        if (h) dlclose(h);
    }
};

void CallToConnectInd(benchmark::State& state, bool bCapi20) {
    const uint16_t wPort = line_test::ClosedPort();
    TestExchange amt({"--remote-capi", std::to_string(wPort)});
    if (!amt.Bereit()) return state.SkipWithError("no exchange");
    Driver d(bCapi20 ? TestBinDir() + "../lib/rufwacht/capi20/CAPI.DLL"
                     : TestBinDir() + "CAPI.DLL");
    if (!d.h) return state.SkipWithError("no driver");
    if (bCapi20) {
        auto configure = d.Sym<PFN_RUFWACHT_CONFIGURE>("RUFWACHT_CONFIGURE");
        configure("host", "127.0.0.1");
        configure("port", std::to_string(wPort).c_str());
    }
    // The register buffer in low memory, as the program's arena.
    void* pLow = mmap(nullptr, 16384, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (pLow == MAP_FAILED) return state.SkipWithError("no low memory");
    line_test::CapiApp app(d.Entries(), static_cast<uint8_t*>(pLow));
    if (app.Listen(0x03FF) != 0) return state.SkipWithError("LISTEN refused");
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        TestProcess call(TestExchange::Befehl({"call", "0891234567", "--eaz", "3", "--ring", "5"}));
        std::vector<uint8_t> a = app.Next(10);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (a.size() < 10) return state.SkipWithError("no CONNECT IND");
        app.Put({0, 0, 0, 0, 0x02, 0x03, a[6], a[7], a[8], a[9], 1});
        a = app.Next(10);  // DISCONNECT IND
        if (a.size() >= 10) app.Put({0, 0, 0, 0, 0x04, 0x03, a[6], a[7], a[8], a[9]});
        call.Warten();
    }
}

void BM_CallToConnectIndCapi20(benchmark::State& state) {
    CallToConnectInd(state, true);
}
void BM_CallToConnectIndSimulated(benchmark::State& state) {
    CallToConnectInd(state, false);
}
BENCHMARK(BM_CallToConnectIndCapi20)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallToConnectIndSimulated)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
