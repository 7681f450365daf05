// SPDX-License-Identifier: GPL-3.0-or-later
// A line's CAPI.DLL loaded with dlopen as the program loads it: the fixture
// of the real lines' tests. It fetches the entry points, collects the
// driver's trace lines, reads and waits for the line's state, and on
// unload checks that the library is gone for real (its thread ended).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "testing/test_call_monitor.h"
#include "testing/test_process.h"

namespace line_test {

// The trace lines the loaded driver wrote, shared by the sink.
struct TraceLines {
    std::mutex mtx;
    std::vector<std::string> a;
};

inline TraceLines& Traced() {
    static TraceLines t;
    return t;
}

inline void TraceSink(const char* psz) {
    std::lock_guard<std::mutex> lock(Traced().mtx);
    Traced().a.emplace_back(psz);
}

// Whether a trace line so far holds strPart.
inline bool bTraced(const std::string& strPart) {
    std::lock_guard<std::mutex> lock(Traced().mtx);
    for (const std::string& s : Traced().a)
        if (s.find(strPart) != std::string::npos) return true;
    return false;
}

// How many trace lines so far hold strPart.
inline int nTraced(const std::string& strPart) {
    std::lock_guard<std::mutex> lock(Traced().mtx);
    int n = 0;
    for (const std::string& s : Traced().a)
        if (s.find(strPart) != std::string::npos) ++n;
    return n;
}

// The line's library below the test binaries, e.g. "mqtt".
inline std::string LineDllPath(const std::string& strLine) {
    return TestBinDir() + "../lib/rufwacht/" + strLine + "/CAPI.DLL";
}

class LineDllTest : public ::testing::Test {
protected:
    // Which entries beyond CAPI 1.1's four, configure and state must be there.
    enum class Needs { Core, WithTrace };

    // Loads the line's library afresh; with Needs::WithTrace the trace
    // goes to TraceSink, cleared before.
    void Load(const std::string& strLine, Needs e) {
        strPath_ = LineDllPath(strLine);
        if (e == Needs::WithTrace) {
            std::lock_guard<std::mutex> lock(Traced().mtx);
            Traced().a.clear();
        }
        pLib_ = dlopen(strPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(pLib_, nullptr) << dlerror();
        reg_ = Sym<PFN_API_REGISTER>("API_REGISTER");
        rel_ = Sym<PFN_API_RELEASE>("API_RELEASE");
        put_ = Sym<PFN_API_PUT_MESSAGE>("API_PUT_MESSAGE");
        get_ = Sym<PFN_API_GET_MESSAGE>("API_GET_MESSAGE");
        configure_ = Sym<PFN_RUFWACHT_CONFIGURE>("RUFWACHT_CONFIGURE");
        state_ = Sym<PFN_RUFWACHT_LINE_STATE>("RUFWACHT_LINE_STATE");
        ASSERT_TRUE(reg_ && rel_ && put_ && get_ && configure_ && state_);
        if (e == Needs::Core) return;
        installed_ = Sym<PFN_API_INSTALLED>("API_INSTALLED");
        features_ = Sym<PFN_RUFWACHT_LINE_FEATURES>("RUFWACHT_LINE_FEATURES");
        auto setTrace = Sym<PFN_RUFWACHT_SET_TRACE>("RUFWACHT_SET_TRACE");
        ASSERT_TRUE(installed_ && features_ && setTrace);
        setTrace(TraceSink);
    }
    // Unloads the library, which stops and joins the driver's thread, and
    // checks that it is no longer loaded.
    void Unload() {
        if (!pLib_) return;
        dlclose(pLib_);
        pLib_ = nullptr;
        EXPECT_EQ(dlopen(strPath_.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    }

    template <typename Fn>
    Fn Sym(const char* psz) {
        return reinterpret_cast<Fn>(dlsym(pLib_, psz));
    }

    // What an entry that fills the caller's buffer wrote: API_GET_MANUFACTURER,
    // API_GET_VERSION or API_GET_SERIAL_NUMBER.
    std::string Info(const char* pszEntry) {
        char a[180];
        Sym<PFN_API_GET_MANUFACTURER>(pszEntry)(a);
        return a;
    }

    CapiEntries Entries() { return {reg_, rel_, put_, get_}; }
    std::string State(uint16_t* pwState = nullptr) {
        char a[200];
        uint16_t w = state_(a, sizeof a);
        if (pwState) *pwState = w;
        return a;
    }
    bool WaitState(uint16_t wWant, const std::string& strPart, int nSeconds = 15) {
        return WaitFor(
            [&] {
                uint16_t w = 0;
                return State(&w).find(strPart) != std::string::npos && w == wWant;
            },
            nSeconds);
    }

    std::string strPath_;
    void* pLib_ = nullptr;
    PFN_API_REGISTER reg_ = nullptr;
    PFN_API_RELEASE rel_ = nullptr;
    PFN_API_PUT_MESSAGE put_ = nullptr;
    PFN_API_GET_MESSAGE get_ = nullptr;
    PFN_API_INSTALLED installed_ = nullptr;
    PFN_RUFWACHT_CONFIGURE configure_ = nullptr;
    PFN_RUFWACHT_LINE_STATE state_ = nullptr;
    PFN_RUFWACHT_LINE_FEATURES features_ = nullptr;
};

}  // namespace line_test
