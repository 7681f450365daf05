// SPDX-License-Identifier: GPL-3.0-or-later
// Test helpers for the simulated line: the exchange as a child process on
// the test world's socket (a TestProcess of testing/), the driver libraries
// loaded with dlopen, and a small application that registers, listens and
// answers through them.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capi/capi_abi.h"
#include "capi/capi_coding.h"
#include "testing/test_process.h"

namespace sim_test {

inline std::string BinDir() {
    const char* p = std::getenv("RUFWACHT_BIN_DIR");
    return p ? p : ".";
}

inline std::string Socket() {
    const char* p = std::getenv("ISDNSIM_SOCKET");
    return p ? p : "isdnsim.sock";
}

inline void Schlafe(int nMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

// One message as fetched.
struct Nachricht {
    std::vector<uint8_t> a;
    bool bDa() const { return a.size() >= 8; }
    uint8_t Cmd() const { return a[4]; }
    uint8_t Sub() const { return a[5]; }
    uint16_t Nr() const { return capi::PeekWord(&a[6]); }
    uint16_t W(size_t nParam) const { return capi::PeekWord(&a[8 + nParam]); }
    uint32_t D(size_t nParam) const { return W(nParam) | (uint32_t(W(nParam + 2)) << 16); }
    uint8_t B(size_t nParam) const { return a[8 + nParam]; }
};

// Builds a message: header, then the fields; the length is set at the end.
class Baue {
public:
    Baue(uint16_t wAppl, uint8_t cCmd, uint8_t cSub, uint16_t wNr = 0) : w_(a_, sizeof a_) {
        w_.PutWord(0);
        w_.PutWord(wAppl);
        w_.PutByte(cCmd);
        w_.PutByte(cSub);
        w_.PutWord(wNr);
    }
    Baue& B(uint8_t c) { return w_.PutByte(c), *this; }
    Baue& W(uint16_t w) { return w_.PutWord(w), *this; }
    Baue& D(uint32_t d) { return w_.PutDword(d), *this; }
    Baue& S(const std::string& s) { return w_.PutStruct(s.data(), s.size()), *this; }
    uint8_t* Msg() {
        capi::PokeWord(a_, uint16_t(w_.Pos()));
        return a_;
    }

private:
    uint8_t a_[256] = {};
    capi::CodingWriter w_;
};

// The two driver libraries, loaded once per test program.
struct Treiber11 {
    PFN_API_REGISTER Register;
    PFN_API_RELEASE Release;
    PFN_API_PUT_MESSAGE Put;
    PFN_API_GET_MESSAGE Get;
    PFN_API_INSTALLED Installed;
    PFN_API_GET_ADDRESSMODE AddressMode;
    PFN_API_GET_MANUFACTURER Manufacturer;
};
struct Treiber20 {
    PFN_CAPI_REGISTER Register;
    PFN_CAPI_RELEASE Release;
    PFN_CAPI_PUT_MESSAGE Put;
    PFN_CAPI_GET_MESSAGE Get;
    PFN_CAPI_INSTALLED Installed;
};

inline void* Lade(const char* pszName) {
    void* h = dlopen((BinDir() + "/" + pszName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) ADD_FAILURE() << dlerror();
    return h;
}

template <class F>
F Sym(void* h, const char* psz) {
    return reinterpret_cast<F>(dlsym(h, psz));
}

inline const Treiber11& Capi11() {
    static Treiber11 t = [] {
        void* h = Lade("CAPI.DLL");
        return Treiber11{Sym<PFN_API_REGISTER>(h, "API_REGISTER"),
                         Sym<PFN_API_RELEASE>(h, "API_RELEASE"),
                         Sym<PFN_API_PUT_MESSAGE>(h, "API_PUT_MESSAGE"),
                         Sym<PFN_API_GET_MESSAGE>(h, "API_GET_MESSAGE"),
                         Sym<PFN_API_INSTALLED>(h, "API_INSTALLED"),
                         Sym<PFN_API_GET_ADDRESSMODE>(h, "API_GET_ADDRESSMODE"),
                         Sym<PFN_API_GET_MANUFACTURER>(h, "API_GET_MANUFACTURER")};
    }();
    return t;
}

inline const Treiber20& Capi20() {
    static Treiber20 t = [] {
        void* h = Lade("CAPI20.DLL");
        return Treiber20{Sym<PFN_CAPI_REGISTER>(h, "CAPI_REGISTER"),
                         Sym<PFN_CAPI_RELEASE>(h, "CAPI_RELEASE"),
                         Sym<PFN_CAPI_PUT_MESSAGE>(h, "CAPI_PUT_MESSAGE"),
                         Sym<PFN_CAPI_GET_MESSAGE>(h, "CAPI_GET_MESSAGE"),
                         Sym<PFN_CAPI_INSTALLED>(h, "CAPI_INSTALLED")};
    }();
    return t;
}

// A register buffer in the low arena, as the monitor allocates it.
class LowBuffer {
public:
    explicit LowBuffer(size_t n) : n_(n) {
        p_ = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1,
                  0);
        if (p_ == MAP_FAILED) p_ = nullptr;
    }
    ~LowBuffer() {
        if (p_) munmap(p_, n_);
    }
    uint8_t* p() const { return static_cast<uint8_t*>(p_); }
    size_t n() const { return n_; }

private:
    void* p_ = nullptr;
    size_t n_;
};

// A CAPI 1.1 or 2.0 application on the line, polling as the program does.
class Anwendung {
public:
    // CAPI 1.1 with the register buffer of the given values.
    Anwendung(uint16_t nMessages, uint16_t nLevel3, uint16_t nBlocks, uint16_t nLen)
        : buf_(uint16_t(nBlocks * nLevel3 * nLen + nMessages * 180)) {
        wId = Capi11().Register(buf_.p(), nMessages, nLevel3, nBlocks, nLen);
    }
    // CAPI 2.0 with the message buffer size the binding uses.
    explicit Anwendung(bool /*b20*/) : buf_(0), b20_(true) {
        uint16_t w = 0;
        if (Capi20().Register(2048, 1, 2, 2048, &w) == 0) wId = w;
    }
    ~Anwendung() {
        if (wId) b20_ ? Capi20().Release(wId) : Capi11().Release(wId);
    }

    uint16_t Put(uint8_t* pMsg) { return b20_ ? Capi20().Put(wId, pMsg) : Capi11().Put(wId, pMsg); }
    uint16_t Get(Nachricht& n) {
        void* p = nullptr;
        uint16_t w = b20_ ? Capi20().Get(wId, &p) : Capi11().Get(wId, &p);
        n.a.clear();
        if (w == 0) {
            pLetzte = static_cast<uint8_t*>(p);
            uint16_t nLen = capi::PeekWord(pLetzte);
            n.a.assign(pLetzte, pLetzte + nLen);
        }
        return w;
    }
    // The next message within nMs, else an empty one.
    Nachricht Naechste(int nMs = 3000) {
        auto tEnde = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        Nachricht n;
        while (std::chrono::steady_clock::now() < tEnde) {
            if (Get(n) == 0) return n;
            Schlafe(1);
        }
        return n;
    }
    // The next message, which must be the given one.
    Nachricht Erwarte(uint8_t cCmd, uint8_t cSub, int nMs = 3000) {
        Nachricht n = Naechste(nMs);
        EXPECT_TRUE(n.bDa()) << "no message, waiting for " << int(cCmd) << "/" << int(cSub);
        if (n.bDa()) {
            EXPECT_EQ(n.Cmd(), cCmd);
            EXPECT_EQ(n.Sub(), cSub);
        }
        return n;
    }
    // CAPI 1.1 LISTEN REQ, and its confirmation.
    uint16_t Listen(uint16_t wEAZ, uint16_t wSI, uint32_t dwInfo = 0) {
        Put(Baue(wId, 0x05, 0x00).B(0).D(dwInfo).W(wEAZ).W(wSI).Msg());
        Nachricht n = Erwarte(0x05, 0x01);
        return n.bDa() ? n.W(1) : 0xFFFF;
    }

    const LowBuffer& Buffer() const { return buf_; }
    uint16_t wId = 0;
    uint8_t* pLetzte = nullptr;

private:
    LowBuffer buf_;
    bool b20_ = false;
};

// Every test gets a fresh exchange on the world's socket, with short times.
class LeitungTest : public ::testing::Test {
protected:
    void SetUp() override { StarteAmt({}); }
    void TearDown() override { pAmt_.reset(); }

    void StarteAmt(std::vector<std::string> aMehr) {
        pAmt_.reset();
        std::vector<std::string> a = {"isdnsim",  "serve", "--socket",    Socket(),
                                      "--gap-ms", "1",     "--answer-ms", "50",
                                      "--ring",   "2",     "--hold-ms",   "500"};
        a.insert(a.end(), aMehr.begin(), aMehr.end());
        pAmt_ = std::make_unique<TestProcess>(a);
        for (int i = 0; i < 500 && !Capi11().Installed(); ++i) Schlafe(10);
        ASSERT_TRUE(Capi11().Installed());
    }
    void StoppeAmt() { pAmt_.reset(); }

    // Offers a call in the background; its outcome is its one output line.
    static std::unique_ptr<TestProcess> Anruf(std::vector<std::string> aArgs) {
        aArgs.insert(aArgs.begin(), "call");
        aArgs.insert(aArgs.begin(), "isdnsim");
        return std::make_unique<TestProcess>(aArgs);
    }

    std::unique_ptr<TestProcess> pAmt_;
};

}  // namespace sim_test
