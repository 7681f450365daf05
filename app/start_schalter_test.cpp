// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line switches, the program directory and the layout choice.
#include "app/start_schalter.h"

#include <gtest/gtest.h>

namespace {

// Pins down the switch search, the directory cut and the layout limit with literal inputs, mostly
// at their edges. The tests share no state and can run in any order.
TEST(StartSchalter, SwitchesAreSubstringsInAnyCaseAndTheLineIsUpperCased) {
    struct Fall {
        const char* pszZeile;
        uint16_t bDebug;
        uint16_t bNoLarge;
        const char* pszDanach;
    } aFaelle[] = {
        {"/debug", 1, 0, "/DEBUG"},
        {"-Debug", 1, 0, "-DEBUG"},
        {"xdebugy", 1, 0, "XDEBUGY"},
        {"/NOLARGE /DEBUG", 1, 1, "/NOLARGE /DEBUG"},
        {"nolarge", 0, 1, "NOLARGE"},
        {"", 0, 0, ""},
        {"DEBU G NO LARGE", 0, 0, "DEBU G NO LARGE"},
    };
    for (const Fall& fall : aFaelle) {
        std::string strZeile = fall.pszZeile;
        // Changes strZeile in place, so the table's input is printed on failure and the changed
        // line is compared last.
        StartSchalter schalter = SchalterLesen(strZeile);
        EXPECT_EQ(schalter.bDebug, fall.bDebug) << fall.pszZeile;
        EXPECT_EQ(schalter.bNoLarge, fall.bNoLarge) << fall.pszZeile;
        EXPECT_EQ(strZeile, fall.pszDanach);
    }
}

TEST(StartSchalter, ProgramDirectoryKeepsItsTrailingSlash) {
    EXPECT_EQ(ProgDirAusModulPfad("/opt/isdn/rufwacht"), "/opt/isdn/");
    // The slash at index 2 is the lowest one that still counts.
    EXPECT_EQ(ProgDirAusModulPfad("/a/rufwacht"), "/a/");
    // Index 1 is never looked at; a path without a later '/' stays whole.
    EXPECT_EQ(ProgDirAusModulPfad("//rufwacht"), "//rufwacht");
    EXPECT_EQ(ProgDirAusModulPfad("/rufwacht"), "/rufwacht");
    EXPECT_EQ(ProgDirAusModulPfad("rufwacht"), "rufwacht");
    // With size 0 the search loop never starts and the empty path comes back.
    EXPECT_EQ(ProgDirAusModulPfad(""), "");
}

TEST(StartSchalter, LargeLayoutFromCaptionMinusBorder) {
    // 20 - 1 = 19 misses the limit of 20; the next case, 21 - 1 = 20, just meets it.
    EXPECT_EQ(LargeModeBestimmen(0, 20, 1), 0);
    EXPECT_EQ(LargeModeBestimmen(0, 21, 1), 1);
    EXPECT_EQ(LargeModeBestimmen(1, 25, 1), 0);
    EXPECT_EQ(LargeModeBestimmen(0, 20, 0), 1);
}

}  // namespace
