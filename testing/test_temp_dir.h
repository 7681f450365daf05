// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh directory of one test's own below $TMPDIR (or /tmp), removed with
// all it holds when the test is done, so that a test program started by hand
// from any directory leaves nothing behind there.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TestTempDir {
public:
    TestTempDir() {
        const char* pszTmp = std::getenv("TMPDIR");
        std::string strMuster =
            std::string(pszTmp && *pszTmp ? pszTmp : "/tmp") + "/rufwacht-test.XXXXXX";
        if (mkdtemp(strMuster.data()))
            dir = strMuster;
        else
            ADD_FAILURE() << "no temporary directory: " << strMuster;
    }
    ~TestTempDir() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    TestTempDir(const TestTempDir&) = delete;
    TestTempDir& operator=(const TestTempDir&) = delete;

    const std::filesystem::path& Path() const { return dir; }

private:
    std::filesystem::path dir;
};
