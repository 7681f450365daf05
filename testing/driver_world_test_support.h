// SPDX-License-Identifier: GPL-3.0-or-later
// Test support for the binding and the link chain: a world with the
// scriptable test driver reachable as "CAPI.DLL" (or "CAPI20.DLL") through
// the dlopen loader from a temporary directory of the world's own, fake
// message boxes and arenas, the real memory probe, and helpers to build incoming messages and read
// back what the program sent.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capi/capi_services.h"
#include "capi/testdriver/test_driver_control.h"
#include "platform/api/posix_library_loader.h"
#include "platform/api/posix_memory_probe.h"
#include "platform/api/posix_module_path.h"
#include "testing/fake_low_arena.h"
#include "testing/fake_message_box.h"
#include "testing/test_temp_dir.h"

namespace capi::testing {

// The directory <base>/<name>/ holding a link pszFile -> the test driver.
inline std::string DriverDirectory(const std::filesystem::path& base, const char* pszName,
                                   const char* pszFile) {
    namespace fs = std::filesystem;
    fs::path dir = base / pszName;
    fs::create_directories(dir);
    if (pszFile) {
        fs::path link = dir / pszFile;
        std::error_code ec;
        fs::remove(link, ec);
        fs::create_symlink(PosixModulePath().GetProgDir() + "testdriver/libcapitestdriver.so",
                           link);
    }
    return dir.string() + "/";
}

struct DriverWorld {
    // pszFile: the name the driver is found under; null: no driver at all.
    explicit DriverWorld(const char* pszFile = "CAPI.DLL", uint16_t bDebugP = 0)
        : loader(DriverDirectory(temp.Path(), pszFile ? pszFile : "none", pszFile), "") {
        TD_Reset();
        services.pMessageBox = &box;
        services.pLoader = &loader;
        services.pDosMemory = &dos;
        services.pMemory = &mem;
        services.bDebug = bDebugP;
        services.pMemoryProbe = &probe;
    }

    TestTempDir temp;  // holds the driver's directory; first made, last removed
    FakeMessageBox box;
    FakeLowArena dos;
    FakeLowArena mem;
    PosixLibraryLoader loader;
    PosixMemoryProbe probe;
    CAPIServices services;
};

using Bytes = std::vector<uint8_t>;

// "14 00 01 00" -> bytes.
inline Bytes Hex(const char* psz) {
    Bytes a;
    unsigned v;
    int n;
    while (std::sscanf(psz, " %2x%n", &v, &n) == 1) {
        a.push_back(uint8_t(v));
        psz += n;
    }
    return a;
}

inline std::string ToHex(const Bytes& a) {
    std::string s;
    char sz[4];
    for (size_t i = 0; i < a.size(); ++i) {
        std::snprintf(sz, sizeof sz, i ? " %02X" : "%02X", a[i]);
        s += sz;
    }
    return s;
}

// A received message: header (length, application id, command,
// subcommand, number) and the parameter bytes.
inline Bytes Msg(uint8_t cCommand, uint8_t cSubCommand, uint16_t wNumber, const Bytes& aParams,
                 uint16_t wApplId = 1) {
    // Appended byte by byte: gcc 12 sees an out-of-bounds copy in a range
    // insert behind an initialiser list where there is none.
    Bytes a;
    a.reserve(8 + aParams.size());
    for (uint8_t c : {uint8_t(0), uint8_t(0), uint8_t(wApplId), uint8_t(wApplId >> 8), cCommand,
                      cSubCommand, uint8_t(wNumber), uint8_t(wNumber >> 8)})
        a.push_back(c);
    for (uint8_t c : aParams) a.push_back(c);
    a[0] = uint8_t(a.size());
    a[1] = uint8_t(a.size() >> 8);
    return a;
}

inline void Queue(const Bytes& aMsg, uint16_t wApplId = 1, const Bytes& aData = {},
                  int nPlace = kPlaceInside) {
    TD_QueueMessage(wApplId, aMsg.data(), uint16_t(aMsg.size()), aData.data(),
                    uint16_t(aData.size()), nPlace);
}

inline Bytes Sent(int i) {
    uint8_t ab[180];
    uint16_t n = TD_GetPut(i, ab, sizeof ab);
    return Bytes(ab, ab + n);
}

inline std::string SentHex(int i) {
    return ToHex(Sent(i));
}

// The command and subcommand bytes of every message sent from i on, as
// "02 03, 40 00, ...".
inline std::string SentKinds(int nFrom = 0) {
    std::string s;
    char sz[16];
    for (int i = nFrom; i < TD_PutCount(); ++i) {
        Bytes a = Sent(i);
        std::snprintf(sz, sizeof sz, "%s%02X %02X", s.empty() ? "" : ", ", a[4], a[5]);
        s += sz;
    }
    return s;
}

}  // namespace capi::testing
