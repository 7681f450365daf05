// SPDX-License-Identifier: GPL-3.0-or-later
// The place table in the cache folder, read and made on a worker thread.
#include "monitor/cached_place_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/api/posix_program_run.h"

namespace {

// Reads at most nMax bytes; false when the file is missing or larger.
bool ReadBounded(const std::string& strFile, size_t nMax, std::string& strOut) {
    strOut.clear();
    FILE* f = std::fopen(strFile.c_str(), "rb");
    if (!f) return false;
    char aBuffer[65536];
    size_t n = 0;
    // The size is tested after each read, so strOut exceeds nMax by at most one buffer before the
    // loop ends.
    while ((n = std::fread(aBuffer, 1, sizeof aBuffer, f)) > 0 && strOut.size() <= nMax)
        strOut.append(aBuffer, n);
    // A file of exactly nMax bytes still passes; a read error refuses even a short text.
    const bool bOk = !std::ferror(f) && strOut.size() <= nMax;
    std::fclose(f);
    return bOk;
}

// Makes the parents from left to right: for "/a/b/" the root is skipped, then "/a" and "/a/b" are
// made, and the last call finds the folder there.
bool MakeDirs(const std::string& strDir) {
    for (size_t n = 1; n != std::string::npos && n < strDir.size(); n = strDir.find('/', n + 1)) {
        const std::string strPart = strDir.substr(0, n);
        if (strPart.empty() || strPart.back() == '/') continue;
        if (mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return mkdir(strDir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

CachedPlaceLibrary::CachedPlaceLibrary(std::string strDir, std::string strH)
    : strCacheDir(std::move(strDir)), strHelper(std::move(strH)) {}

std::string CachedPlaceLibrary::DefaultCacheDir() {
    const char* pszCache = std::getenv("XDG_CACHE_HOME");
    // An empty or relative value is passed over in favour of HOME.
    if (pszCache && *pszCache == '/') return std::string(pszCache) + "/rufwacht/";
    const char* pszHome = std::getenv("HOME");
    if (pszHome && *pszHome == '/') return std::string(pszHome) + "/.cache/rufwacht/";
    return {};
}

std::string CachedPlaceLibrary::DefaultHelper(const std::string& strProgDir) {
    const std::string strBeside = strProgDir + szPlaceHelper;
    // The name is appended directly, so strProgDir has to end in '/'.
    if (access(strBeside.c_str(), X_OK) == 0) return strBeside;
    // bin/ and libexec/rufwacht/ of one installed tree.
    std::string strDir = strProgDir;
    while (!strDir.empty() && strDir.back() == '/') strDir.pop_back();
    // "/usr/bin/" has become "/usr/bin" here and gives "/usr/libexec/rufwacht/rufwacht-orte";
    // whether that exists is not checked.
    const size_t n = strDir.find_last_of('/');
    if (n != std::string::npos) return strDir.substr(0, n) + "/libexec/rufwacht/" + szPlaceHelper;
    return strBeside;
}

void CachedPlaceLibrary::Prepare(std::string_view sCountry) {
    std::lock_guard lock(pState->mutex);
    // A request that comes while a worker runs is dropped, not queued.
    if (!pState->bBusy && pState->strTried != sCountry) Start(sCountry, false);
}

bool CachedPlaceLibrary::Place(std::string_view sCountry, std::string_view sDigits,
                               std::string& strOut) {
    strOut.clear();
    State& st = *pState;
    std::lock_guard lock(st.mutex);
    // A table of the previous country stays loaded until another replaces it, so its country is
    // compared first.
    if (st.pTable && st.pTable->Country() == sCountry) return st.pTable->Place(sDigits, strOut);
    // After a Prepare that found no table bMade is false, so one more run may make it; after that
    // run the same country is not tried again.
    if (!st.bBusy && (st.strTried != sCountry || !st.bMade)) Start(sCountry, true);
    return false;
}

bool CachedPlaceLibrary::WaitForTable(std::string_view sCountry, int nMillis) {
    State& st = *pState;
    std::unique_lock lock(st.mutex);
    // The predicate also covers a worker that finished before the wait, or none started; both
    // return at once.
    st.done.wait_for(lock, std::chrono::milliseconds(nMillis), [&st] { return !st.bBusy; });
    return st.pTable && st.pTable->Country() == sCountry;
}

// With the mutex held and no worker running.
void CachedPlaceLibrary::Start(std::string_view sCountry, bool bMayMake) {
    // Noted before the checks, so a refused code counts as tried too.
    pState->strTried = sCountry;
    pState->bMade = bMayMake;
    // The country code names the file: digits only.
    if (sCountry.empty() || sCountry.size() > 3 || strCacheDir.empty()) return;
    for (char c : sCountry)
        if (c < '0' || c > '9') return;
    // Set under the caller's lock before the thread exists, so no second worker can start; Work
    // clears it.
    pState->bBusy = true;
    const std::string strLand(sCountry);
    // The detached thread gets copies and its own share of the state, because the library may be
    // destroyed while it runs.
    std::thread(&CachedPlaceLibrary::Work, pState, strCacheDir + "orte-" + strLand + ".txt",
                strHelper, strCacheDir, strLand, bMayMake)
        .detach();
}

namespace {

bool ReadFresh(const std::string& strFile, const std::string& strHelper, const std::string& strLand,
               PlaceTable& table) {
    struct stat stFile {};
    struct stat stHelper {};
    if (stat(strFile.c_str(), &stFile) != 0) return false;
    // A table older than the helper may hold an older library's places.
    if (stat(strHelper.c_str(), &stHelper) == 0 && stFile.st_mtime < stHelper.st_mtime)
        return false;
    std::string strText;
    // Also reached when the helper is missing, so an existing table still serves; equal times
    // count as fresh.
    return ReadBounded(strFile, PlaceTable::nMaxText, strText) && table.Read(strText, strLand);
}

}  // namespace

void CachedPlaceLibrary::Work(std::shared_ptr<State> pState, std::string strFile,
                              std::string strHelper, std::string strCacheDir, std::string strLand,
                              bool bMayMake) {
    // Filled without the lock, so Place does not block while the file is read or the helper runs.
    auto pNew = std::make_unique<PlaceTable>();
    bool bIn = ReadFresh(strFile, strHelper, strLand, *pNew);
    // The helper's exit status 0 is not enough: its file must pass the same reading as an old one.
    if (!bIn && bMayMake && MakeDirs(strCacheDir) &&
        RunProgramToEnd({strHelper, strLand, strFile}) == 0)
        bIn = ReadFresh(strFile, strHelper, strLand, *pNew);
    // Table and busy flag change under one lock, so a woken waiter sees both; after a failure the
    // earlier table stays.
    std::lock_guard lock(pState->mutex);
    if (bIn) pState->pTable = std::move(pNew);
    pState->bBusy = false;
    pState->done.notify_all();
}
