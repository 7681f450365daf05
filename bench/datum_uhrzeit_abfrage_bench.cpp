// SPDX-License-Identifier: GPL-3.0-or-later
// The clock query's wait for a call that does not come: the share of a core
// that one second of waiting takes (CPU time over wall time), polling an
// in-process driver whose queue stays empty.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "monitor/datum_uhrzeit_abfrage.h"
#include "monitor/monitor_einstellungen.h"
#include "testing/fake_abfrage_fenster.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/fake_system_clock.h"
#include "testing/in_process_driver_world.h"

namespace {

// Turns one clock reading into seconds, so that CPU and wall readings can be subtracted and
// divided: 1 s and 500000000 ns give 1.5.
double Seconds(clockid_t id) {
    struct timespec ts;
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_QueryWaitWithoutCall(benchmark::State& state) {
    ::setenv("RUFWACHT_QUERY_SECONDS", "1", 1);
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char szDir[] = "/tmp/rufwacht-bench.XXXXXX";
    if (mkdtemp(szDir) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    capi::testing::InProcessDriverWorld world;
    FakeScreenMetrics screen;
    MonitorEinstellungen settings(std::string(szDir) + "/", screen, world.box);
    FakeMonitorWindow fenster;
    FakeAbfrageFenster dialog;
    FakeSystemClock clock;
    double dCpu = 0, dWand = 0;
    for (auto _ : state) {
        // Both start as null in each round, so the deletes below do no harm if the query leaves
        // them unset.
        capi::CAPIAccess* pAccess = nullptr;
        Rufwachttor* pLink = nullptr;
        DatumUhrzeitAbfrage abfrage(
            dialog, settings, [&] { return &fenster; }, world.box, clock, world.services);
        // The two pairs of readings enclose only Abfragen; building the query and the deletes stay
        // outside the share.
        const double dCpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double dWand0 = Seconds(CLOCK_MONOTONIC);
        abfrage.Abfragen("12345", pAccess, pLink);
        dCpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - dCpu0;
        dWand += Seconds(CLOCK_MONOTONIC) - dWand0;
        delete pLink;
        delete pAccess;
    }
    // A ratio of sums over the rounds: 0.02 s of CPU in 2 s of waiting gives 0.01. The process
    // clock adds up all threads.
    state.counters["core_share"] = dWand > 0 ? dCpu / dWand : 0;
    ::unsetenv("RUFWACHT_QUERY_SECONDS");
    std::filesystem::remove_all(szDir);
}
BENCHMARK(BM_QueryWaitWithoutCall)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
