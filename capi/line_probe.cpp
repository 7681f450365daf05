// SPDX-License-Identifier: GPL-3.0-or-later
// The connection test through a line driver's own one-time registration.
#include "capi/line_probe.h"

#include <sys/stat.h>

namespace capi {

// Holds at most one line driver, loaded through rBase, and runs that driver's own registration
// test. Start chooses the driver, resolves its three entry points, passes the settings and starts
// the test, and Result then polls for the answer. The handle, the entry points and strLine
// describe the same driver, so Unload clears them together.
LineProbe::LineProbe(LibraryLoader& rBaseP, std::vector<std::string> aRootsP)
    : rBase(rBaseP), aRoots(std::move(aRootsP)) {
    for (std::string& str : aRoots)
        if (!str.empty() && str.back() != '/') str += '/';
}

LineProbe::~LineProbe() {
    Unload();
}

void LineProbe::Unload() {
    if (hLine) rBase.FreeLibrary(hLine);
    hLine = nullptr;
    pfnConfigure = nullptr;
    pfnStart = nullptr;
    pfnResult = nullptr;
    bRunning = false;
    strLine.clear();
}

bool LineProbe::Start(const LineChoice& choice) {
    if (choice.IsSimulated()) return false;
    // A repeated test of the same line keeps the loaded driver; another name unloads the old one
    // first, so no entry point outlives its library.
    if (!hLine || strLine != choice.strName) {
        Unload();
        for (const std::string& strRoot : aRoots) {
            const std::string strPath = strRoot + choice.strName + "/CAPI.DLL";
            struct stat st {};
            if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // The first folder that holds the driver decides, as for the line.
            uint16_t wError = 0;
            hLine = rBase.LoadLibrary(strPath.c_str(), &wError);
            break;
        }
        if (!hLine) return false;
        strLine = choice.strName;
        pfnConfigure =
            reinterpret_cast<PfnConfigure>(rBase.GetProcAddress(hLine, "RUFWACHT_PROBE_CONFIGURE"));
        pfnStart = reinterpret_cast<PfnStart>(rBase.GetProcAddress(hLine, "RUFWACHT_PROBE_START"));
        pfnResult =
            reinterpret_cast<PfnResult>(rBase.GetProcAddress(hLine, "RUFWACHT_PROBE_RESULT"));
    }
    if (!pfnConfigure || !pfnStart || !pfnResult) return false;
    for (const auto& kv : choice.aSettings) pfnConfigure(kv.first.c_str(), kv.second.c_str());
    pfnStart();
    bRunning = true;
    return true;
}

bool LineProbe::Result(std::string& rstrText) {
    if (!bRunning || !pfnResult) return false;
    char a[256] = "";
    // Anything but 1 leaves bRunning set, so the next call asks again; after a 1 the answer is
    // handed out only once.
    if (pfnResult(a, sizeof a) != 1) return false;
    bRunning = false;
    rstrText = a;
    return true;
}

}  // namespace capi
