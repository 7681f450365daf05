// SPDX-License-Identifier: GPL-3.0-or-later
// Command lines become argument lists; the number is one argument.
#include "actions/befehls_zeile.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(BefehlsArgumente, Table) {
    struct Fall {
        const char* szProgramm;
        const char* szRufNr;
        Args aErwartet;
    };
    const Fall aFaelle[] = {
        {"C:\\TOOLS\\NOTIZ.EXE $R", "04411234", {"C:\\TOOLS\\NOTIZ.EXE", "04411234"}},
        {"C:\\X.EXE $R /MIN", "0441555", {"C:\\X.EXE", "0441555"}},  // the rest is dropped
        {"/usr/bin/notify-send Anruf", "0441", {"/usr/bin/notify-send", "Anruf"}},  // no $R
        {"prog  a\tb ", "1", {"prog", "a", "b"}},
        {"\"/opt/mein prog\" \"zwei worte\" $R", "1", {"/opt/mein prog", "zwei worte", "1"}},
        {"prog a\"b c\"d \"\"", "1", {"prog", "ab cd", ""}},
        {"prog $R $R", "1", {"prog", "1"}},  // only the first " $R" counts
        {"prog $Rest", "1", {"prog", "1"}},
        {"prog $r", "1", {"prog", "$r"}},  // capital R only
        {"prog$R", "1", {"prog$R"}},       // no blank before it
        {"prog $R", "; rm -rf / $(x) `y` \"z", {"prog", "; rm -rf / $(x) `y` \"z"}},
        {"prog $R", "", {"prog", ""}},
        {" $R", "/bin/sh", {}},  // the number never becomes the program
        // Windows-1252 words and number reach the program in UTF-8.
        {"/opt/B\xFCro/mei\xDF \"gr\xFC\xDF e\" $R",
         "0441\x81\xE4",
         {"/opt/B\xC3\xBCro/mei\xC3\x9F", "gr\xC3\xBC\xC3\x9F e", "0441\xC2\x81\xC3\xA4"}},
        {"", "1", {}},
    };
    for (const Fall& f : aFaelle)
        EXPECT_EQ(BefehlsArgumente(f.szProgramm, f.szRufNr), f.aErwartet) << f.szProgramm;
}

}  // namespace
