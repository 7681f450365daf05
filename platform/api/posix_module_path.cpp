// SPDX-License-Identifier: GPL-3.0-or-later
// The program file from /proc/self/exe; the data directory by the data
// home rule: RUFWACHT_HOME, else the program's folder when it already holds
// "Rufwacht.dat" (a copied Windows layout), else $XDG_DATA_HOME/rufwacht
// (~/.local/share/rufwacht), made with mode 0700. A system folder is never
// taken merely because root may write there.
#include "platform/api/posix_module_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

bool IsFile(const std::string& strPath) {
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes every missing folder of the path (with its trailing '/'), 0700.
void MakeFolders(const std::string& strDir) {
    for (size_t n = 1; n < strDir.size(); ++n) {
        if (strDir[n] != '/') continue;
        const std::string strPart = strDir.substr(0, n);
        if (::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

}  // namespace

std::string PosixModulePath::GetModuleFileName() {
    std::vector<char> aBuf(256);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", aBuf.data(), aBuf.size());
        if (n < 0) return std::string();
        if (size_t(n) < aBuf.size()) return std::string(aBuf.data(), size_t(n));
        aBuf.resize(aBuf.size() * 2);
    }
}

std::string PosixModulePath::GetProgDir() {
    return DirectoryOf(GetModuleFileName());
}

std::string PosixModulePath::GetDataDir() {
    const char* pszHome = std::getenv("RUFWACHT_HOME");
    if (pszHome && *pszHome) {
        std::string strHome = pszHome;
        if (strHome.back() != '/') strHome += '/';
        return strHome;
    }
    const std::string strProgDir = GetProgDir();
    if (!strProgDir.empty() && IsFile(strProgDir + "Rufwacht.dat")) return strProgDir;
    std::string strData;
    const char* pszData = std::getenv("XDG_DATA_HOME");
    if (pszData != nullptr && pszData[0] == '/') {
        strData = pszData;
    } else {
        const char* pszUserHome = std::getenv("HOME");
        strData = std::string(pszUserHome != nullptr ? pszUserHome : "") + "/.local/share";
    }
    if (strData.back() != '/') strData += '/';
    strData += "rufwacht/";
    MakeFolders(strData);
    return strData;
}
