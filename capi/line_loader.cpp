// SPDX-License-Identifier: GPL-3.0-or-later
// The chosen line's loader: the simulated line's search, or a real line's
// driver from its own folder, loaded once and kept until a restart.
#include "capi/line_loader.h"

#include <sys/stat.h>

#include <cstring>

#include "capi/capi_abi.h"

#ifndef RUFWACHT_INSTALL_LIBDIR
#define RUFWACHT_INSTALL_LIBDIR "lib"
#endif
#ifndef RUFWACHT_INSTALL_FULL_LIBDIR
#define RUFWACHT_INSTALL_FULL_LIBDIR "/usr/local/lib"
#endif

namespace capi {
namespace {

constexpr const char* kLineDriverFile = "CAPI.DLL";

bool FileExists(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Trace lines of the drivers, from any thread, until the program takes
// them. The sink is a plain C function, so its queue is the process's one.
std::mutex& TraceMutex() {
    static std::mutex m;
    return m;
}

std::deque<std::string>& TraceQueue() {
    static std::deque<std::string> q;
    return q;
}

// A driver that traces faster than the program takes loses its oldest
// lines rather than the program's memory.
constexpr size_t kMaxQueuedTraceLines = 4096;

}  // namespace

LineLoader::LineLoader(LibraryLoader& rBaseP, std::vector<std::string> aRootsP)
    : rBase(rBaseP), aRoots(std::move(aRootsP)) {
    for (std::string& str : aRoots)
        if (!str.empty() && str.back() != '/') str += '/';
}

LineLoader::~LineLoader() {
    Restart();
}

std::vector<std::string> LineLoader::RootsBeside(const std::string& strProgDir) {
    std::vector<std::string> a;
    if (!strProgDir.empty()) {
        a.push_back(strProgDir + "../lib/rufwacht/");
        std::string strLibDir = RUFWACHT_INSTALL_LIBDIR;
        if (strLibDir != "lib") a.push_back(strProgDir + "../" + strLibDir + "/rufwacht/");
    }
    a.push_back(std::string(RUFWACHT_INSTALL_FULL_LIBDIR) + "/rufwacht/");
    return a;
}

void LineLoader::Choose(const LineChoice& choiceP) {
    choice = choiceP;
}

void LineLoader::Restart() {
    if (!hLine) return;
    auto pfnTrace =
        reinterpret_cast<PFN_RUFWACHT_SET_TRACE>(rBase.GetProcAddress(hLine, "RUFWACHT_SET_TRACE"));
    if (pfnTrace) pfnTrace(nullptr);
    rBase.FreeLibrary(hLine);
    hLine = nullptr;
    strLinePath.clear();
}

bool LineLoader::HasDriver(const std::string& strName) const {
    if (strName.empty() || strName == "sim") return true;
    for (const std::string& strRoot : aRoots)
        if (FileExists(strRoot + strName + "/" + kLineDriverFile)) return true;
    return false;
}

LibraryLoader::Handle LineLoader::LoadLine(uint16_t* pwError) {
    if (hLine) return hLine;
    for (const std::string& strRoot : aRoots) {
        const std::string strPath = strRoot + choice.strName + "/" + kLineDriverFile;
        if (!FileExists(strPath)) continue;
        // The first folder that holds the driver decides.
        Handle h = rBase.LoadLibrary(strPath.c_str(), pwError);
        if (!h) return nullptr;
        auto pfnConfigure =
            reinterpret_cast<PFN_RUFWACHT_CONFIGURE>(rBase.GetProcAddress(h, "RUFWACHT_CONFIGURE"));
        if (pfnConfigure)
            for (const auto& kv : choice.aSettings)
                pfnConfigure(kv.first.c_str(), kv.second.c_str());
        auto pfnTrace =
            reinterpret_cast<PFN_RUFWACHT_SET_TRACE>(rBase.GetProcAddress(h, "RUFWACHT_SET_TRACE"));
        if (pfnTrace) pfnTrace(&LineLoader::TraceSink);
        hLine = h;
        strLinePath = strPath;
        return h;
    }
    if (pwError) *pwError = kLoadErrorFileNotFound;
    return nullptr;
}

LibraryLoader::Handle LineLoader::LoadLibrary(const char* pszFile, uint16_t* pwError) {
    const bool bDriver = pszFile && (std::strcmp(pszFile, "CAPI.DLL") == 0 ||
                                     std::strcmp(pszFile, "CAPI20.DLL") == 0);
    if (!bDriver) return rBase.LoadLibrary(pszFile, pwError);
    if (choice.IsSimulated()) {
        Handle h = rBase.LoadLibrary(pszFile, pwError);
        if (h) return h;
        // Installed, the simulated line's drivers lie in the folder "sim".
        for (const std::string& strRoot : aRoots) {
            const std::string strPath = strRoot + "sim/" + pszFile;
            if (FileExists(strPath)) return rBase.LoadLibrary(strPath.c_str(), pwError);
        }
        return nullptr;
    }
    // A real line carries only the CAPI 1.1 face.
    if (std::strcmp(pszFile, kLineDriverFile) != 0) {
        if (pwError) *pwError = kLoadErrorFileNotFound;
        return nullptr;
    }
    if (pwError) *pwError = 0;
    return LoadLine(pwError);
}

void* LineLoader::GetProcAddress(Handle hLibrary, const char* pszProc) {
    return rBase.GetProcAddress(hLibrary, pszProc);
}

void LineLoader::FreeLibrary(Handle hLibrary) {
    // The kept line stays loaded; only Restart and the end unload it.
    if (hLibrary && hLibrary == hLine) return;
    rBase.FreeLibrary(hLibrary);
}

uint16_t LineLoader::LineState(std::string& rstrText) {
    rstrText.clear();
    if (choice.IsSimulated() && !hLine) {
        rstrText = "Simulierte Leitung";
        return kLineConnected;
    }
    if (!hLine) LoadLine(nullptr);
    if (!hLine) {
        rstrText = "Treiber f\xFCr \"" + choice.strName + "\" nicht gefunden";
        return kLineNotConfigured;
    }
    auto pfnState = reinterpret_cast<PFN_RUFWACHT_LINE_STATE>(
        rBase.GetProcAddress(hLine, "RUFWACHT_LINE_STATE"));
    if (!pfnState) return kLineConnected;
    char szText[256] = {};
    uint16_t wState = pfnState(szText, sizeof szText);
    szText[sizeof szText - 1] = 0;
    rstrText = szText;
    return wState;
}

uint16_t LineLoader::Features() {
    if (!hLine) return kLineCanRefuse | kLineCanPlaceCalls;
    auto pfnFeatures = reinterpret_cast<PFN_RUFWACHT_LINE_FEATURES>(
        rBase.GetProcAddress(hLine, "RUFWACHT_LINE_FEATURES"));
    return pfnFeatures ? pfnFeatures() : uint16_t(kLineCanRefuse | kLineCanPlaceCalls);
}

void LineLoader::TraceSink(const char* szLine) {
    if (!szLine) return;
    std::lock_guard<std::mutex> lock(TraceMutex());
    if (TraceQueue().size() >= kMaxQueuedTraceLines) TraceQueue().pop_front();
    TraceQueue().emplace_back(szLine);
}

void LineLoader::TakeTraceLines(const std::function<void(const std::string&)>& fn) {
    std::deque<std::string> q;
    {
        std::lock_guard<std::mutex> lock(TraceMutex());
        q.swap(TraceQueue());
    }
    for (const std::string& str : q) fn(str);
}

}  // namespace capi
