// SPDX-License-Identifier: GPL-3.0-or-later
// The helper program's place, computed from the driver library's own.
#include "lines/capi20/helper_path.h"

#include <unistd.h>

namespace lines {

std::string HelperPath(const std::string& strDriverDir) {
    static const char kName[] = "rufwacht-capi20";
    const std::string strBeside = strDriverDir + "/" + kName;
    if (access(strBeside.c_str(), X_OK) == 0) return strBeside;
    // lib/rufwacht/capi20 or lib/<triplet>/rufwacht/capi20: each folder
    // above may hold libexec.
    std::string strDir = strDriverDir;
    for (int i = 0; i < 5; ++i) {
        const size_t n = strDir.find_last_of('/');
        if (n == std::string::npos || n == 0) break;
        strDir.resize(n);
        for (const char* pszSub : {"/libexec/rufwacht/", "/libexec/"}) {
            const std::string str = strDir + pszSub + kName;
            if (access(str.c_str(), X_OK) == 0) return str;
        }
    }
    return strBeside;
}

}  // namespace lines
