// SPDX-License-Identifier: GPL-3.0-or-later
// The caller directory and the action list at size: reading "Rufwacht.dat"
// with 10,000 to 1,000,000 entries, Suche for a number that fits no entry,
// the indexed lookup beside the walk in directory order (1,000 to 1,000,000
// entries, a quarter of them wildcards), the renaming of 10,000 list lines
// that command 7799 does, building the index, Save, and the action
// selection over 1,000 actions. Each stands beside a plain baseline on the
// same data: splitting the file's lines without parsing them, the walk, and
// an std::unordered_map lookup.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "actions/action_verwaltung.h"
#include "monitor/feld_text.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/number_form.h"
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
    static std::unordered_map<int64_t, bool> aBuilt;
    if (!aBuilt[n]) {
        std::string strBefehl = "mkdir -p '" + strDir + "'";
        if (std::system(strBefehl.c_str()) != 0) return strDir;
        DateiErsetzen(strDir + "Rufwacht.dat", DatenDatei(n));
        aBuilt[n] = true;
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
BENCHMARK(BM_DateiLesen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_DateiLesen_NurZeilen)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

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

// A directory of n entries in the program's number form (country 49): three
// quarters exact numbers (one in twenty typed as "+49 ..."), a quarter
// wildcards with prefixes of 4 to 8 digits, a third of the entries for one
// service only; and numbers to look up that hit exact entries, wildcards,
// or nothing.
struct LargeDirectory {
    NumberForm form{NumberSettings{"49", ""}};
    AnruferNamenPtrDynaArray a;
    std::vector<std::string> aQueries;
    double dEntryBytes = 0;  // heap per entry: record and slot
    double dIndexBytes = 0;  // heap per entry: the index
};

double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

LargeDirectory& Verzeichnis(int64_t n) {
    static std::unordered_map<int64_t, std::unique_ptr<LargeDirectory>> aBuilt;
    std::unique_ptr<LargeDirectory>& p = aBuilt[n];
    if (p) return *p;
    p = std::make_unique<LargeDirectory>();
    p->a.SetNumberForm(&p->form);
    std::mt19937 gen(42);
    char sz[40];
    const double dStart = HeapBytes();
    for (int64_t i = 0; i < n; ++i) {
        VerzeichnisEintrag e{};
        const uint32_t z = gen();
        if (i % 4 == 3) {
            const int nDigits = 4 + int(z % 5);
            std::snprintf(sz, sizeof sz, "0%08u", unsigned(gen() % 100000000u));
            sz[nDigits] = '*';
            sz[nDigits + 1] = '\0';
        } else if (i % 20 == 1) {
            std::snprintf(sz, sizeof sz, "+49 %02u %08u", 20 + unsigned(z % 80),
                          unsigned(gen() % 100000000u));
        } else {
            std::snprintf(sz, sizeof sz, "0%02u%08u", 20 + unsigned(z % 80),
                          unsigned(gen() % 100000000u));
        }
        FeldSetzen(e.szNummer, sz);
        std::snprintf(e.szName, sizeof e.szName, "Anrufer %d", int(i % 10000000));
        e.nDienst = int16_t(i % 3 == 0 ? 7 : 0);
        p->a.Anhaengen(e);
    }
    const double dEntries = HeapBytes();
    benchmark::DoNotOptimize(p->a.Suche("0301234567", 1));
    p->dEntryBytes = (dEntries - dStart) / double(n);
    p->dIndexBytes = (HeapBytes() - dEntries) / double(n);
    for (int i = 0; i < 1024; ++i) {
        if (i % 2 == 0 && n > 0) {
            std::string str(FeldText(p->a.Eintrag(uint32_t(gen() % uint64_t(n)))->szNummer));
            if (str.back() == '*') str.back() = '5';
            p->aQueries.push_back(str);
        } else {
            std::snprintf(sz, sizeof sz, "0%02u%08u", 20 + unsigned(gen() % 80),
                          unsigned(gen() % 100000000u));
            p->aQueries.push_back(sz);
        }
    }
    return *p;
}

void BM_Lookup_Index(benchmark::State& state) {
    LargeDirectory& v = Verzeichnis(state.range(0));
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(v.a.Suche(v.aQueries[i++ & 1023].c_str(), 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lookup_Index)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMicrosecond);

// Baseline: the walk in directory order that the index replaces.
void BM_Lookup_Walk(benchmark::State& state) {
    LargeDirectory& v = Verzeichnis(state.range(0));
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(v.a.FindByWalk(v.aQueries[i++ & 1023].c_str(), 1));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lookup_Walk)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);

// Building the index anew, as after reading or sorting; the heap per entry
// of the records with their slots and of the index is printed beside it.
void BM_IndexBuild(benchmark::State& state) {
    LargeDirectory& v = Verzeichnis(state.range(0));
    for (auto _ : state) {
        v.a.SetNumberForm(&v.form);  // drops the index
        benchmark::DoNotOptimize(v.a.Suche("0301234567", 1));
    }
    state.counters["entry_bytes"] = v.dEntryBytes;
    state.counters["index_bytes"] = v.dIndexBytes;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IndexBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Command 7799's renaming: every one of 10,000 list lines looks its number
// up again and takes the entry's name, against 100,000 entries.
void Rename(benchmark::State& state, bool bIndex) {
    LargeDirectory& v = Verzeichnis(100000);
    std::vector<AnrufEintrag> aLines(10000);
    for (size_t i = 0; i < aLines.size(); ++i) {
        FeldSetzen(aLines[i].szRufNr, v.aQueries[i & 1023]);
        aLines[i].nSI = 1;
    }
    for (auto _ : state) {
        for (AnrufEintrag& z : aLines) {
            const VerzeichnisEintrag* p =
                bIndex ? v.a.Suche(z.szRufNr, z.nSI) : v.a.FindByWalk(z.szRufNr, z.nSI);
            std::snprintf(z.szName, sizeof z.szName, "%.*s", int(sizeof z.szName - 1),
                          p ? p->szName : szAnruferUnbekannt);
        }
        benchmark::DoNotOptimize(aLines.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(aLines.size()));
}
void BM_Command7799_Rename(benchmark::State& state) {
    Rename(state, true);
}
BENCHMARK(BM_Command7799_Rename)->Unit(benchmark::kMillisecond);
// Baseline: the same renaming by walking (a few runs only: seconds each).
void BM_Command7799_Rename_Walk(benchmark::State& state) {
    Rename(state, false);
}
BENCHMARK(BM_Command7799_Rename_Walk)->Iterations(1)->Unit(benchmark::kMillisecond);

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
