// SPDX-License-Identifier: GPL-3.0-or-later
// dlopen, dlsym and dlclose behind the library loader, with the search order
// program directory, driver path, dynamic loader.
#include "platform/api/posix_library_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/api/posix_module_path.h"

namespace {

// Follows symbolic links, so a link to a library counts and a dangling one does not. Directories
// are left out because a folder with the driver's name would otherwise end the search in
// LoadLibrary.
bool FileExists(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

#ifndef RUFWACHT_INSTALL_LIBDIR
#define RUFWACHT_INSTALL_LIBDIR "lib"
#endif
#ifndef RUFWACHT_INSTALL_FULL_LIBDIR
#define RUFWACHT_INSTALL_FULL_LIBDIR "/usr/local/lib"
#endif

}  // namespace

// The subfolder is the outer loop, so all the sim folders come before any plain one. A folder may
// appear twice when the libdir is "lib"; that costs only a second look, as the first hit decides.
std::string PosixLibraryLoader::InstalledFolders(const std::string& strProgDir) {
    std::string strDirs;
    for (const char* pszSub : {"rufwacht/sim", "rufwacht"}) {
        for (const std::string& strBase :
             {strProgDir + "../lib/", strProgDir + "../" RUFWACHT_INSTALL_LIBDIR "/",
              std::string(RUFWACHT_INSTALL_FULL_LIBDIR "/")}) {
            // An empty program directory would leave "../lib/", which would be resolved against
            // the working directory, so only absolute bases are kept.
            if (strBase.empty() || strBase[0] != '/') continue;
            if (!strDirs.empty()) strDirs += ':';
            strDirs += strBase + pszSub;
        }
    }
    return strDirs;
}

PosixLibraryLoader::PosixLibraryLoader(std::string strProgDirP, std::string strDriverPathP)
    : strProgDir(std::move(strProgDirP)), strDriverPath(std::move(strDriverPathP)) {
    // LoadLibrary joins directory and file name by plain concatenation. An empty directory stays
    // empty, since adding the slash would turn it into the root folder.
    if (!strProgDir.empty() && strProgDir.back() != '/') strProgDir += '/';
}

PosixLibraryLoader PosixLibraryLoader::FromEnvironment() {
    PosixModulePath modulePath;
    const char* pszPath = std::getenv("RUFWACHT_DRIVER_PATH");
    const std::string strProgDir = modulePath.GetProgDir();
    std::string strPath = pszPath ? pszPath : "";
    const std::string strInstalled = InstalledFolders(strProgDir);
    // The environment's directories stand first and so win over the installed ones; the colon is
    // added only when there is something before it.
    if (!strInstalled.empty()) strPath += (strPath.empty() ? "" : ":") + strInstalled;
    return PosixLibraryLoader(strProgDir, strPath);
}

// Callers have already found the file, so a failure here is reported as a bad format. The error
// word is written only on failure; LoadLibrary has cleared it beforehand.
LibraryLoader::Handle PosixLibraryLoader::LoadPath(const std::string& strPath, uint16_t* pwError) {
    Handle h = ::dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h && pwError) *pwError = kLoadErrorBadFormat;
    return h;
}

LibraryLoader::Handle PosixLibraryLoader::LoadLibrary(const char* pszFile, uint16_t* pwError) {
    if (pwError) *pwError = 0;
    if (!pszFile || !*pszFile) {
        if (pwError) *pwError = kLoadErrorFileNotFound;
        return nullptr;
    }
    std::string strFile = pszFile;
    // A name with a directory part is taken as it stands.
    if (strFile.find('/') != std::string::npos) {
        if (!FileExists(strFile)) {
            if (pwError) *pwError = kLoadErrorFileNotFound;
            return nullptr;
        }
        return LoadPath(strFile, pwError);
    }
    // The first directory that holds the file decides; a file there that
    // does not load is an error, not a reason to look further.
    if (!strProgDir.empty() && FileExists(strProgDir + strFile)) {
        return LoadPath(strProgDir + strFile, pwError);
    }
    size_t nStart = 0;
    // Walks the colon-separated entries and skips empty ones: "a::b" gives "a" at 0, nothing at 2
    // and "b" at 3, then nStart becomes 5, past the size of 4, and the loop ends.
    while (nStart <= strDriverPath.size()) {
        size_t nEnd = strDriverPath.find(':', nStart);
        if (nEnd == std::string::npos) nEnd = strDriverPath.size();
        std::string strDir = strDriverPath.substr(nStart, nEnd - nStart);
        if (!strDir.empty()) {
            if (strDir.back() != '/') strDir += '/';
            if (FileExists(strDir + strFile)) return LoadPath(strDir + strFile, pwError);
        }
        nStart = nEnd + 1;
    }
    Handle h = ::dlopen(strFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h && pwError) {
        // dlopen leaves no error code, only a message, so its text has to tell a missing file from
        // one that does not load.
        const char* pszError = ::dlerror();
        bool bMissing = pszError && std::strstr(pszError, "No such file");
        *pwError = bMissing ? kLoadErrorFileNotFound : kLoadErrorBadFormat;
    }
    return h;
}

void* PosixLibraryLoader::GetProcAddress(Handle hLibrary, const char* pszProc) {
    // glibc takes a null handle as RTLD_DEFAULT and would search the whole program's symbols, so
    // it is stopped here.
    if (!hLibrary || !pszProc) return nullptr;
    return ::dlsym(hLibrary, pszProc);
}

void PosixLibraryLoader::FreeLibrary(Handle hLibrary) {
    if (hLibrary) ::dlclose(hLibrary);
}
