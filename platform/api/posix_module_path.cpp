// The program file from /proc/self/exe; the data directory from RUFWACHT_HOME.
#include "platform/api/posix_module_path.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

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
    return GetProgDir();
}
