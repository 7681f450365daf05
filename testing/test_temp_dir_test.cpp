// SPDX-License-Identifier: GPL-3.0-or-later
// A test's temporary directory: fresh, outside the working directory, gone
// with its contents afterwards.
#include "testing/test_temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(TestTempDir, FreshOutsideTheWorkingDirectoryAndRemovedWithItsContents) {
    fs::path dir;
    {
        TestTempDir temp;
        TestTempDir other;
        dir = temp.Path();
        ASSERT_TRUE(fs::is_directory(dir));
        EXPECT_NE(dir, other.Path());
        EXPECT_TRUE(fs::is_empty(dir));
        EXPECT_NE(dir.parent_path(), fs::current_path());
        fs::create_directories(dir / "loader/prog");
        std::ofstream(dir / "loader/prog/CAPI.DLL") << "x";
    }
    EXPECT_FALSE(fs::exists(dir));
}
