// SPDX-License-Identifier: GPL-3.0-or-later
// The directory part of a program path.
#include "platform/api/module_path.h"

std::string DirectoryOf(const std::string& strPath) {
    size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1);
}
