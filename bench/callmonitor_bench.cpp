// SPDX-License-Identifier: GPL-3.0-or-later
// The router call monitor driver's speed: the time from the router's RING
// line to the CONNECT IND being fetchable through CAPI.DLL, and how long the
// entries the program polls take while the driver's connect hangs (they
// must stay far below 50 ms). A scripted router on 127.0.0.1.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "testing/test_call_monitor.h"

namespace {

std::string DriverPath() {
    const char* p = std::getenv("RUFWACHT_BIN_DIR");
    return std::string(p ? p : ".") + "/../lib/rufwacht/callmonitor/CAPI.DLL";
}

struct Driver {
    void* h = dlopen(DriverPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    template <typename T>
    T Sym(const char* psz) {
        return h ? reinterpret_cast<T>(dlsym(h, psz)) : nullptr;
    }
    PFN_RUFWACHT_CONFIGURE Configure = Sym<PFN_RUFWACHT_CONFIGURE>("RUFWACHT_CONFIGURE");
    PFN_RUFWACHT_LINE_STATE State = Sym<PFN_RUFWACHT_LINE_STATE>("RUFWACHT_LINE_STATE");
    line_test::CapiEntries Entries() {
        return {Sym<PFN_API_REGISTER>("API_REGISTER"), Sym<PFN_API_RELEASE>("API_RELEASE"),
                Sym<PFN_API_PUT_MESSAGE>("API_PUT_MESSAGE"),
                Sym<PFN_API_GET_MESSAGE>("API_GET_MESSAGE")};
    }
    ~Driver() {
        if (h) dlclose(h);
    }
};

void BM_RingToConnectInd(benchmark::State& state) {
    line_test::FakeRouter router;
    Driver d;
    if (!d.h) return state.SkipWithError("no CAPI.DLL of the call monitor");
    line_test::CapiApp app(d.Entries());
    app.Listen(0x03FF);
    d.Configure("host", "127.0.0.1");
    d.Configure("port", std::to_string(router.Port()).c_str());
    if (!router.Accept()) return state.SkipWithError("the driver does not connect");
    const std::string strRing = line_test::Record("RING;0;0891234567;5551231;ISDN;");
    const std::string strEnd = line_test::Record("DISCONNECT;0;0;");
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        router.Send(strRing);
        void* p = nullptr;
        while (app.Get(&p) != 0) {
        }
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        router.Send(strEnd);
        while (app.Get(&p) != 0) {
        }
    }
}
BENCHMARK(BM_RingToConnectInd)->UseManualTime()->Unit(benchmark::kMicrosecond);

// GET_MESSAGE and RUFWACHT_LINE_STATE while the driver waits for a connect
// that gets no answer; the longest call is the figure "max_us".
void BM_EntriesWhileConnectHangs(benchmark::State& state) {
    line_test::FakeRouter router(0, 0);
    std::vector<int> aFill = line_test::FillQueue(router);
    Driver d;
    if (!d.h) return state.SkipWithError("no CAPI.DLL of the call monitor");
    line_test::CapiApp app(d.Entries());
    d.Configure("host", "127.0.0.1");
    d.Configure("port", std::to_string(router.Port()).c_str());
    double dMax = 0;
    char a[200];
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        void* p = nullptr;
        benchmark::DoNotOptimize(app.Get(&p));
        benchmark::DoNotOptimize(d.State(a, sizeof a));
        dMax = std::max(
            dMax, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count());
    }
    state.counters["max_us"] = dMax;
    for (int fd : aFill) close(fd);
}
BENCHMARK(BM_EntriesWhileConnectHangs)->MinTime(1.0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
