// The caller directory and the action list at size: reading "Rufwacht.dat"
// with 10,000 and 100,000 entries, Suche for a number that fits no entry
// (the full walk), Save, and the action selection over 1,000 actions. Each
// stands beside a plain baseline on the same data: splitting the file's
// lines without parsing them, and an std::unordered_map lookup.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "actions/action_verwaltung.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/text_datei.h"
#include "testing/fake_message_box.h"
#include "testing/fake_screen_metrics.h"

namespace {

std::string BenchVerzeichnis() {
    static std::string strDir = [] {
        char szMuster[] = "/tmp/rufwacht-bench.XXXXXX";
        const char* sz = mkdtemp(szMuster);
        return std::string(sz ? sz : "/tmp") + "/";
    }();
    return strDir;
}

// A data file with n directory entries: numbers 0301000000, 0301000001, ...
std::string DatenDatei(int64_t n) {
    std::string str =
        "# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 0\r\n"
        "$3 -1 -1 0 0\r\n$4 0\r\n$5 0\r\n$6 0\r\n$7 9\r\n";
    char sz[80];
    for (int64_t i = 0; i < n; ++i) {
        std::snprintf(sz, sizeof sz, "0301%06lld|Anrufer Nummer %lld|%d|0\r\n",
                      static_cast<long long>(i), static_cast<long long>(i),
                      int(i % 3 == 0 ? 7 : 0));
        str += sz;
    }
    return str;
}

std::string DatenDir(int64_t n) {
    std::string strDir = BenchVerzeichnis() + std::to_string(n) + "/";
    static std::unordered_map<int64_t, bool> aFertig;
    if (!aFertig[n]) {
        std::string strBefehl = "mkdir -p '" + strDir + "'";
        if (std::system(strBefehl.c_str()) != 0) return strDir;
        DateiErsetzen(strDir + "Rufwacht.dat", DatenDatei(n));
        aFertig[n] = true;
    }
    return strDir;
}

void BM_DateiLesen(benchmark::State& state) {
    std::string strDir = DatenDir(state.range(0));
    FakeScreenMetrics screen;
    FakeMessageBox box;
    for (auto _ : state) {
        MonitorEinstellungen s(strDir, screen, box);
        benchmark::DoNotOptimize(s.aVerzeichnis.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DateiLesen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: the same file read and split into lines, nothing parsed.
void BM_DateiLesen_NurZeilen(benchmark::State& state) {
    std::string strDir = DatenDir(state.range(0));
    for (auto _ : state) {
        std::string strInhalt;
        DateiLesen(strDir + "Rufwacht.dat", strInhalt);
        benchmark::DoNotOptimize(ZeilenTeilen(strInhalt).size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DateiLesen_NurZeilen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SucheOhneTreffer(benchmark::State& state) {
    FakeScreenMetrics screen;
    FakeMessageBox box;
    MonitorEinstellungen s(DatenDir(state.range(0)), screen, box);
    for (auto _ : state) benchmark::DoNotOptimize(s.aVerzeichnis.Suche("0899999999", 1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SucheOhneTreffer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Baseline: the same numbers in a hash map.
void BM_SucheOhneTreffer_UnorderedMap(benchmark::State& state) {
    FakeScreenMetrics screen;
    FakeMessageBox box;
    MonitorEinstellungen s(DatenDir(state.range(0)), screen, box);
    std::unordered_map<std::string, const VerzeichnisEintrag*> aMap;
    for (uint32_t i = 0; i < s.aVerzeichnis.GetCount(); ++i)
        aMap.emplace(s.aVerzeichnis.Eintrag(i)->szNummer, s.aVerzeichnis.Eintrag(i));
    const std::string strNummer = "0899999999";
    for (auto _ : state) benchmark::DoNotOptimize(aMap.find(strNummer));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SucheOhneTreffer_UnorderedMap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
    FakeScreenMetrics screen;
    FakeMessageBox box;
    MonitorEinstellungen s(DatenDir(state.range(0)), screen, box);
    s.strDatei = BenchVerzeichnis() + "save-" + std::to_string(state.range(0)) + ".dat";
    for (auto _ : state) benchmark::DoNotOptimize(s.Save(nullptr));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline for Save: the same text built, without the file.
void BM_Save_NurText(benchmark::State& state) {
    FakeScreenMetrics screen;
    FakeMessageBox box;
    MonitorEinstellungen s(DatenDir(state.range(0)), screen, box);
    for (auto _ : state) benchmark::DoNotOptimize(s.DateiText().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Save_NurText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

ActionVerwaltung& TausendAktionen() {
    static ActionVerwaltung v;
    if (v.aActions.GetCount() == 1) {
        for (int i = 0; i < 1000; ++i) {
            ActionEintrag e{};
            std::snprintf(e.szRufNr, sizeof e.szRufNr, i % 2 ? "0301%04d*" : "0301%04d*->5", i);
            std::snprintf(e.szProgramm, sizeof e.szProgramm, "/usr/bin/true $R");
            v.aActions.Anhaengen(e);
        }
    }
    return v;
}

void BM_ActionWaehlen(benchmark::State& state) {
    ActionVerwaltung& v = TausendAktionen();
    AnrufEintrag a{};
    std::snprintf(a.szRufNr, sizeof a.szRufNr, "0899999999");
    std::snprintf(a.szEAZ, sizeof a.szEAZ, "5");
    a.nSI = 1;
    for (auto _ : state) benchmark::DoNotOptimize(v.ActionWaehlen(a));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ActionWaehlen)->Unit(benchmark::kMicrosecond);

// Baseline: a hash lookup of the same number among the 1,000 patterns.
void BM_ActionWaehlen_UnorderedMap(benchmark::State& state) {
    ActionVerwaltung& v = TausendAktionen();
    std::unordered_map<std::string, uint32_t> aMap;
    for (uint32_t i = 1; i < v.aActions.GetCount(); ++i)
        aMap.emplace(v.aActions.Eintrag(i)->szRufNr, i);
    const std::string strNummer = "0899999999";
    for (auto _ : state) benchmark::DoNotOptimize(aMap.find(strNummer));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ActionWaehlen_UnorderedMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
