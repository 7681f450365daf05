// SPDX-License-Identifier: GPL-3.0-or-later
// The place table in the cache folder: made by the helper only when it is
// missing, unusable or older than the helper, never on the caller's
// thread; and the real helper's table answers as libphonenumber does.
#include "monitor/cached_place_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_places.h"
#include "testing/test_process.h"
#include "testing/test_temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& str) {
    std::ofstream(p, std::ios::binary) << str;
}

// A helper that writes a small table naming the country "Ort <Land>" and
// counts its runs; it fails for country 99.
class CachedPlaceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(strDir);
        Write(strHelper,
              "#!/bin/sh\n"
              "echo run >>'" +
                  strDir +
                  "runs'\n"
                  "[ \"$1\" = 99 ] && exit 1\n"
                  "printf 'Rufwacht-Orte 1 %s 6\\nO 000000 999999 Ort %s\\n' \"$1\" \"$1\" "
                  ">\"$2\"\n");
        fs::permissions(strHelper, fs::perms::owner_all);
    }
    int Runs() {
        std::ifstream in(strDir + "runs");
        int n = 0;
        for (std::string str; std::getline(in, str);) ++n;
        return n;
    }
    // The place of a number of country sCountry once the worker is done.
    std::string PlaceAfterWork(CachedPlaceLibrary& lib, const char* szCountry) {
        std::string str;
        lib.Place(szCountry, std::string(szCountry) + "891234567", str);
        lib.WaitForTable(szCountry, 20000);
        lib.Place(szCountry, std::string(szCountry) + "891234567", str);
        return str;
    }

    TestTempDir tmp;
    const std::string strDir = tmp.Path().string() + "/";
    const std::string strHelper = strDir + "helfer";
    const std::string strCache = strDir + "cache/rufwacht/";
};

TEST_F(CachedPlaceLibraryTest, TheTableIsMadeOnceAndReadAfterwards) {
    {
        CachedPlaceLibrary lib(strCache, strHelper);
        lib.Prepare("49");  // reads only: there is nothing yet
        EXPECT_FALSE(lib.WaitForTable("49", 20000));
        EXPECT_EQ(Runs(), 0);
        std::string str = "alt";
        EXPECT_FALSE(lib.Place("49", "49891234567", str));  // not in yet
        EXPECT_EQ(str, "");
        lib.WaitForTable("49", 20000);
        EXPECT_TRUE(lib.Place("49", "49891234567", str));
        EXPECT_EQ(str, "Ort 49");
        EXPECT_EQ(Runs(), 1);
        EXPECT_EQ(fs::status(strCache).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // The next start reads the table at once.
    CachedPlaceLibrary lib(strCache, strHelper);
    lib.Prepare("49");
    EXPECT_TRUE(lib.WaitForTable("49", 20000));
    EXPECT_EQ(PlaceAfterWork(lib, "49"), "Ort 49");
    // Another country has a table of its own.
    EXPECT_EQ(PlaceAfterWork(lib, "43"), "Ort 43");
    EXPECT_EQ(Runs(), 2);
    EXPECT_TRUE(fs::exists(strCache + "orte-43.txt"));
}

TEST_F(CachedPlaceLibraryTest, AnUnusableOrOutdatedTableIsMadeAgain) {
    const struct {
        const char* szWhat;
        const char* szText;
        bool bOld;
    } aCases[] = {
        {"damaged", "Rufwacht-Orte 1 49 6\nO 000000 9", false},
        {"of another country", "Rufwacht-Orte 1 43 6\nO 000000 999999 Ort 43\n", false},
        {"of another version", "Rufwacht-Orte 0 49 6\nO 000000 999999 Alt\n", false},
        {"older than the helper", "Rufwacht-Orte 1 49 6\nO 000000 999999 Alt\n", true},
    };
    fs::create_directories(strCache);
    int nRuns = 0;
    for (const auto& c : aCases) {
        Write(strCache + "orte-49.txt", c.szText);
        if (c.bOld) {
            const utimbuf old{1000, 1000};
            utime((strCache + "orte-49.txt").c_str(), &old);
        }
        CachedPlaceLibrary lib(strCache, strHelper);
        EXPECT_EQ(PlaceAfterWork(lib, "49"), "Ort 49") << c.szWhat;
        EXPECT_EQ(Runs(), ++nRuns) << c.szWhat;
    }
}

TEST_F(CachedPlaceLibraryTest, WithoutAWorkingHelperNoPlaceIsNamed) {
    CachedPlaceLibrary failing(strCache, strHelper);
    EXPECT_EQ(PlaceAfterWork(failing, "99"), "");
    EXPECT_EQ(PlaceAfterWork(failing, "99"), "");
    EXPECT_EQ(Runs(), 1);  // not tried again for the same country
    // A country code is a file name of digits only.
    EXPECT_EQ(PlaceAfterWork(failing, "../4"), "");
    EXPECT_EQ(Runs(), 1);

    CachedPlaceLibrary missing(strCache, strDir + "fehlt");
    EXPECT_EQ(PlaceAfterWork(missing, "49"), "");
    EXPECT_FALSE(fs::exists(strCache + "orte-49.txt"));
}

// The real helper's table against libphonenumber's own answer (by the
// helper's --ort): random numbers of the own country and each mobile range.
TEST(CachedPlaceLibraryReal, TheTableAnswersAsTheGeocoderForTheOwnCountry) {
    CachedPlaceLibrary& lib = TestPlaces("49");
    std::mt19937 random(18);
    std::vector<std::string> aNumbers = {"49891234567",   "49301234567",  "4940123456",
                                         "4922112345678", "491701234567", "491521234567",
                                         "4933203123456", "49800123456"};
    std::uniform_int_distribution<int> digit(0, 9), first(2, 9), length(7, 10);
    while (aNumbers.size() < 600) {
        std::string str = "49" + std::to_string(first(random));
        for (int i = length(random); i > 0; --i) str += char('0' + digit(random));
        aNumbers.push_back(str);
    }
    std::vector<std::string> aArgs = {"rufwacht-orte", "--ort"};
    aArgs.insert(aArgs.end(), aNumbers.begin(), aNumbers.end());
    const TestRun run = RunTestProgram(aArgs);
    ASSERT_EQ(run.nStatus, 0);
    const std::string& strOut = run.strAus;
    std::istringstream lines(strOut);
    int nCompared = 0;
    for (const std::string& strNumber : aNumbers) {
        std::string strExpected;
        ASSERT_TRUE(std::getline(lines, strExpected)) << strOut;
        if (strExpected.empty()) continue;  // not a valid number
        std::string strPlace;
        EXPECT_TRUE(lib.Place("49", strNumber, strPlace)) << strNumber;
        EXPECT_EQ(strPlace, strExpected) << strNumber;
        ++nCompared;
    }
    EXPECT_GT(nCompared, 100);
}

TEST(CachedPlaceLibraryReal, OtherCountriesAreNamedByTheirName) {
    CachedPlaceLibrary& lib = TestPlaces("49");
    const struct {
        const char* szDigits;
        const char* szPlace;
    } aCases[] = {
        {"4315055555", "\xC3\x96sterreich"},   {"14165551234", "Kanada"},
        {"12125551234", "Vereinigte Staaten"}, {"442071234567", "Vereinigtes K\xC3\xB6nigreich"},
        {"390612345678", "Italien"},           {"352123456", "Luxemburg"},
    };
    for (const auto& c : aCases) {
        std::string str;
        EXPECT_TRUE(lib.Place("49", c.szDigits, str)) << c.szDigits;
        EXPECT_EQ(str, c.szPlace) << c.szDigits;
    }
}

}  // namespace
