// SPDX-License-Identifier: GPL-3.0-or-later
// The record array's growth and sort for directory-sized lists (53-byte
// records keyed by a number pattern), beside std::vector and std::sort on the
// same data. Prints figures only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "util/ptr_dyna_array.h"

namespace {

constexpr uint16_t kSize = 53;
constexpr int kNummer = 0;  // 22-byte number pattern
constexpr int kName = 22;   // 27-byte name
using Record = std::array<char, kSize>;

// Numbers as a directory holds them: area code and subscriber, every tenth
// entry a prefix pattern ending in '*'.
std::vector<Record> MakeRecords(size_t n) {
    std::mt19937 rng(4711);
    std::vector<Record> records(n);
    for (Record& r : records) {
        r.fill(0);
        std::string nummer = "0" + std::to_string(20 + rng() % 9980);
        const int nStellen = 3 + static_cast<int>(rng() % 5);
        for (int k = 0; k < nStellen; ++k) nummer += static_cast<char>('0' + rng() % 10);
        if (rng() % 10 == 0) nummer.resize(nummer.size() - 2), nummer += '*';
        std::strncpy(&r[kNummer], nummer.c_str(), 21);
        const std::string name = "Teilnehmer " + std::to_string(rng() % 5000);
        std::strncpy(&r[kName], name.c_str(), 26);
    }
    return records;
}

// Reaches the slot array to put the records back into a random order.
class BenchArray : public PtrDynaArray {
public:
    BenchArray() : PtrDynaArray(kSize) {}
    void Shuffle(std::mt19937& rng) {
        for (uint32_t i = GetCount(); i > 1; --i) PointerArray->Swap(i - 1, rng() % i);
    }
};

bool NummerAbsteigend(const char* a, const char* b) {
    return std::strcmp(b + kNummer, a + kNummer) < 0;
}

void BM_DarrayGrowth(benchmark::State& state) {
    const std::vector<Record> records = MakeRecords(state.range(0));
    for (auto _ : state) {
        PtrDynaArray a(kSize);
        for (const Record& r : records) a.Add(r.data());
        benchmark::DoNotOptimize(a.GetAt(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VectorGrowth(benchmark::State& state) {
    const std::vector<Record> records = MakeRecords(state.range(0));
    for (auto _ : state) {
        std::vector<Record> v;
        for (const Record& r : records) v.push_back(r);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Shuffles the records outside the timing and sorts them with fnSort.
template <typename F>
void DarraySort(benchmark::State& state, F fnSort) {
    const std::vector<Record> records = MakeRecords(state.range(0));
    BenchArray a;
    for (const Record& r : records) a.Add(r.data());
    std::mt19937 rng(1);
    for (auto _ : state) {
        state.PauseTiming();
        a.Shuffle(rng);
        state.ResumeTiming();
        fnSort(a);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same records sorted as pointers with std::sort, so both move only
// addresses.
template <typename Less>
void StdSort(benchmark::State& state, Less less) {
    const std::vector<Record> records = MakeRecords(state.range(0));
    std::vector<const char*> v;
    for (const Record& r : records) v.push_back(r.data());
    std::mt19937 rng(1);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(v.begin(), v.end(), rng);
        state.ResumeTiming();
        std::sort(v.begin(), v.end(), less);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DarraySortNummer(benchmark::State& state) {
    DarraySort(state, [](BenchArray& a) { a.Sort(1, 1, kNummer, 0); });
}

void BM_StdSortNummer(benchmark::State& state) {
    StdSort(state, NummerAbsteigend);
}

void BM_DarraySortNameNummer(benchmark::State& state) {
    DarraySort(state, [](BenchArray& a) { a.Sort(2, 0, kName, 0, 1, kNummer, 0); });
}

void BM_StdSortNameNummer(benchmark::State& state) {
    StdSort(state, [](const char* a, const char* b) {
        const int d = std::strcmp(a + kName, b + kName);
        return d != 0 ? d < 0 : NummerAbsteigend(a, b);
    });
}

}  // namespace

BENCHMARK(BM_DarrayGrowth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorGrowth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DarraySortNummer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortNummer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DarraySortNameNummer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortNameNummer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
