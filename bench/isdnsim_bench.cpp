// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated line's speed: messages per second through PUT_MESSAGE and
// GET_MESSAGE of CAPI.DLL between one application and the exchange, and the
// time from `isdnsim call` to the CONNECT IND being fetchable. Starts its own
// exchange on $ISDNSIM_SOCKET (run it inside scripts/test-world).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "capi/capi_abi.h"
#include "capi/capi_coding.h"

extern char** environ;

namespace {

std::string Bin() {
    const char* p = std::getenv("RUFWACHT_BIN_DIR");
    return p ? p : ".";
}

pid_t Spawn(std::vector<std::string> a) {
    std::vector<char*> argv;
    std::string strProg = Bin() + "/" + a[0];
    argv.push_back(strProg.data());
    for (size_t i = 1; i < a.size(); ++i) argv.push_back(a[i].data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 1, 0);
    if (posix_spawn(&pid, strProg.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// One exchange and one registered, listening application for all benchmarks.
struct Leitung {
    pid_t pidAmt = 0;
    PFN_API_PUT_MESSAGE Put = nullptr;
    PFN_API_GET_MESSAGE Get = nullptr;
    PFN_API_RELEASE Release = nullptr;
    uint16_t wId = 0;

    Leitung() {
        pidAmt = Spawn({"isdnsim", "serve", "--gap-ms", "0", "--socket",
                        std::getenv("ISDNSIM_SOCKET") ? std::getenv("ISDNSIM_SOCKET") : ""});
        void* h = dlopen((Bin() + "/CAPI.DLL").c_str(), RTLD_NOW);
        if (!h) return;
        auto Installed = reinterpret_cast<PFN_API_INSTALLED>(dlsym(h, "API_INSTALLED"));
        auto Register = reinterpret_cast<PFN_API_REGISTER>(dlsym(h, "API_REGISTER"));
        Put = reinterpret_cast<PFN_API_PUT_MESSAGE>(dlsym(h, "API_PUT_MESSAGE"));
        Get = reinterpret_cast<PFN_API_GET_MESSAGE>(dlsym(h, "API_GET_MESSAGE"));
        Release = reinterpret_cast<PFN_API_RELEASE>(dlsym(h, "API_RELEASE"));
        for (int i = 0; i < 500 && !Installed(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        void* p = mmap(nullptr, 800, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
        wId = Register(p, 3, 1, 2, 130);
    }
    ~Leitung() {
        if (wId) Release(wId);
        if (pidAmt > 0) {
            kill(pidAmt, SIGTERM);
            waitpid(pidAmt, nullptr, 0);
        }
    }
    // The monitor's LISTEN REQ.
    void Listen(uint8_t* a) {
        capi::CodingWriter w(a, 17);
        w.PutWord(17);
        w.PutWord(wId);
        w.PutByte(0x05);
        w.PutByte(0x00);
        w.PutWord(0);
        w.PutByte(0);
        w.PutDword(0x3F);
        w.PutWord(0xFFFF);
        w.PutWord(0xFFFF);
    }
};

Leitung& Die() {
    static Leitung l;
    return l;
}

// A LISTEN REQ and the fetch of its confirmation: two messages per round.
void BM_PutGetRoundTrip(benchmark::State& state) {
    Leitung& l = Die();
    if (!l.wId) return state.SkipWithError("no exchange");
    uint8_t a[17];
    l.Listen(a);
    for (auto _ : state) {
        l.Put(l.wId, a);
        void* p = nullptr;
        while (l.Get(l.wId, &p) != 0) {
        }
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PutGetRoundTrip)->UseRealTime();

// An empty poll: what the monitor's timer costs when nothing happens.
void BM_GetEmpty(benchmark::State& state) {
    Leitung& l = Die();
    if (!l.wId) return state.SkipWithError("no exchange");
    for (auto _ : state) {
        void* p = nullptr;
        benchmark::DoNotOptimize(l.Get(l.wId, &p));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetEmpty)->UseRealTime();

// From starting `isdnsim call` to the CONNECT IND in the application's hands.
void BM_CallToConnectInd(benchmark::State& state) {
    Leitung& l = Die();
    if (!l.wId) return state.SkipWithError("no exchange");
    uint8_t a[17];
    l.Listen(a);
    l.Put(l.wId, a);
    void* p = nullptr;
    while (l.Get(l.wId, &p) != 0) {
    }
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = Spawn({"isdnsim", "call", "0891234567", "--ring", "0.01"});
        for (;;) {
            if (l.Get(l.wId, &p) == 0 && static_cast<uint8_t*>(p)[4] == 0x02) break;
        }
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        waitpid(pid, nullptr, 0);
        while (l.Get(l.wId, &p) != 0x1006) {
        }
    }
}
BENCHMARK(BM_CallToConnectInd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
