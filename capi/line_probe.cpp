// SPDX-License-Identifier: GPL-3.0-or-later
// The connection test through a line driver's own one-time registration.
#include "capi/line_probe.h"

#include <sys/stat.h>

namespace capi {

LineProbe::LineProbe(LibraryLoader& rBase, std::vector<std::string> aRoots)
    : rBase_(rBase), aRoots_(std::move(aRoots)) {
    for (std::string& str : aRoots_)
        if (!str.empty() && str.back() != '/') str += '/';
}

LineProbe::~LineProbe() {
    Unload();
}

void LineProbe::Unload() {
    if (h_) rBase_.FreeLibrary(h_);
    h_ = nullptr;
    pfnConfigure_ = nullptr;
    pfnStart_ = nullptr;
    pfnResult_ = nullptr;
    bRunning_ = false;
    strLine_.clear();
}

bool LineProbe::Start(const LineChoice& choice) {
    if (choice.IsSimulated()) return false;
    if (!h_ || strLine_ != choice.strName) {
        Unload();
        for (const std::string& strRoot : aRoots_) {
            const std::string strPath = strRoot + choice.strName + "/CAPI.DLL";
            struct stat st {};
            if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // The first folder that holds the driver decides, as for the line.
            uint16_t wError = 0;
            h_ = rBase_.LoadLibrary(strPath.c_str(), &wError);
            break;
        }
        if (!h_) return false;
        strLine_ = choice.strName;
        pfnConfigure_ =
            reinterpret_cast<PfnConfigure>(rBase_.GetProcAddress(h_, "RUFWACHT_PROBE_CONFIGURE"));
        pfnStart_ = reinterpret_cast<PfnStart>(rBase_.GetProcAddress(h_, "RUFWACHT_PROBE_START"));
        pfnResult_ =
            reinterpret_cast<PfnResult>(rBase_.GetProcAddress(h_, "RUFWACHT_PROBE_RESULT"));
    }
    if (!pfnConfigure_ || !pfnStart_ || !pfnResult_) return false;
    for (const auto& kv : choice.aSettings) pfnConfigure_(kv.first.c_str(), kv.second.c_str());
    pfnStart_();
    bRunning_ = true;
    return true;
}

bool LineProbe::Result(std::string& rstrText) {
    if (!bRunning_ || !pfnResult_) return false;
    char a[256] = "";
    if (pfnResult_(a, sizeof a) != 1) return false;
    bRunning_ = false;
    rstrText = a;
    return true;
}

}  // namespace capi
