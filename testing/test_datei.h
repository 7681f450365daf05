// SPDX-License-Identifier: GPL-3.0-or-later
// Test support: a file's whole content as bytes (empty when it cannot be
// read), for tests that compare what the programs wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadTestFile(const std::string& strPath) {
    std::ifstream f(strPath, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
