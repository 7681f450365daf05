// SPDX-License-Identifier: GPL-3.0-or-later
// The module path: where the program file lies (GetModuleFileName) and the
// directory of the data files.
#pragma once

#include <string>

class ModulePath {
public:
    virtual ~ModulePath() = default;

    // Full path of the program file.
    virtual std::string GetModuleFileName() = 0;
    // Directory of the program file, with its trailing '/'.
    virtual std::string GetProgDir() = 0;
    // Directory of the data files, with its trailing '/': RUFWACHT_HOME when
    // set, else the program directory.
    virtual std::string GetDataDir() = 0;
};

// The directory part of a path, with its trailing '/' ("" when it has none).
std::string DirectoryOf(const std::string& strPath);
