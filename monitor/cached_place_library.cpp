// The place table in the cache folder, read and made on a worker thread.
#include "monitor/cached_place_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    while ((n = std::fread(aBuffer, 1, sizeof aBuffer, f)) > 0 && strOut.size() <= nMax)
        strOut.append(aBuffer, n);
    const bool bOk = !std::ferror(f) && strOut.size() <= nMax;
    std::fclose(f);
    return bOk;
}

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

CachedPlaceLibrary::~CachedPlaceLibrary() {
    if (worker.joinable()) worker.join();
}

std::string CachedPlaceLibrary::DefaultCacheDir() {
    const char* pszCache = std::getenv("XDG_CACHE_HOME");
    if (pszCache && *pszCache == '/') return std::string(pszCache) + "/rufwacht/";
    const char* pszHome = std::getenv("HOME");
    if (pszHome && *pszHome == '/') return std::string(pszHome) + "/.cache/rufwacht/";
    return {};
}

std::string CachedPlaceLibrary::DefaultHelper(const std::string& strProgDir) {
    const std::string strBeside = strProgDir + szPlaceHelper;
    if (access(strBeside.c_str(), X_OK) == 0) return strBeside;
    // bin/ and libexec/rufwacht/ of one installed tree.
    std::string strDir = strProgDir;
    while (!strDir.empty() && strDir.back() == '/') strDir.pop_back();
    const size_t n = strDir.find_last_of('/');
    if (n != std::string::npos) return strDir.substr(0, n) + "/libexec/rufwacht/" + szPlaceHelper;
    return strBeside;
}

void CachedPlaceLibrary::Prepare(std::string_view sCountry) {
    std::lock_guard lock(mutex);
    if (!bBusy && strTried != sCountry) Start(sCountry, false);
}

bool CachedPlaceLibrary::Place(std::string_view sCountry, std::string_view sDigits,
                               std::string& strOut) {
    strOut.clear();
    std::lock_guard lock(mutex);
    if (pTable && pTable->Country() == sCountry) return pTable->Place(sDigits, strOut);
    if (!bBusy && (strTried != sCountry || !bMade)) Start(sCountry, true);
    return false;
}

bool CachedPlaceLibrary::WaitForTable(std::string_view sCountry, int nMillis) {
    std::unique_lock lock(mutex);
    done.wait_for(lock, std::chrono::milliseconds(nMillis), [this] { return !bBusy; });
    return pTable && pTable->Country() == sCountry;
}

// With the mutex held and the worker idle.
void CachedPlaceLibrary::Start(std::string_view sCountry, bool bMayMake) {
    if (worker.joinable()) worker.join();  // it has ended: bBusy is false
    strTried = sCountry;
    bMade = bMayMake;
    // The country code names the file: digits only.
    if (sCountry.empty() || sCountry.size() > 3 || strCacheDir.empty()) return;
    for (char c : sCountry)
        if (c < '0' || c > '9') return;
    bBusy = true;
    worker = std::thread(&CachedPlaceLibrary::Work, this, std::string(sCountry), bMayMake);
}

bool CachedPlaceLibrary::ReadFresh(const std::string& strFile, const std::string& strLand,
                                   PlaceTable& table) {
    struct stat stFile {};
    struct stat stHelper {};
    if (stat(strFile.c_str(), &stFile) != 0) return false;
    // A table older than the helper may hold an older library's places.
    if (stat(strHelper.c_str(), &stHelper) == 0 && stFile.st_mtime < stHelper.st_mtime)
        return false;
    std::string strText;
    return ReadBounded(strFile, PlaceTable::nMaxText, strText) && table.Read(strText, strLand);
}

void CachedPlaceLibrary::Work(std::string strLand, bool bMayMake) {
    const std::string strFile = strCacheDir + "orte-" + strLand + ".txt";
    auto pNew = std::make_unique<PlaceTable>();
    bool bIn = ReadFresh(strFile, strLand, *pNew);
    if (!bIn && bMayMake && MakeDirs(strCacheDir) &&
        RunProgramToEnd({strHelper, strLand, strFile}) == 0)
        bIn = ReadFresh(strFile, strLand, *pNew);
    std::lock_guard lock(mutex);
    if (bIn) pTable = std::move(pNew);
    bBusy = false;
    done.notify_all();
}
