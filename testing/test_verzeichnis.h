// SPDX-License-Identifier: GPL-3.0-or-later
// A test's own directory for the monitor's files, and reading and writing
// whole files in it. The directory is a TestTempDir (below $TMPDIR or /tmp,
// removed at the test's end), so that a test program started by hand from any
// directory leaves nothing behind there.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "monitor/text_datei.h"
#include "testing/test_temp_dir.h"

// The directory's path with the trailing '/' the monitor's classes expect.
inline std::string TestVerzeichnis(const TestTempDir& temp) {
    return temp.Path().string() + "/";
}

inline std::string DateiInhalt(const std::string& strPfad) {
    std::string str;
    DateiLesen(strPfad, str);
    return str;
}

inline void DateiSchreiben(const std::string& strPfad, const std::string& strInhalt) {
    EXPECT_TRUE(DateiErsetzen(strPfad, strInhalt));
}
