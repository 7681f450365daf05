// SPDX-License-Identifier: GPL-3.0-or-later
// The international form of numbers: every common way of writing a number
// and the texts that have none; the place text of the geocoder.
#include "monitor/number_form.h"

#include <gtest/gtest.h>

#include <string>

#include "monitor/cached_place_library.h"
#include "testing/test_places.h"
#include "testing/test_temp_dir.h"

namespace {

struct Case {
    const char* szCountry;
    const char* szAreaCode;
    const char* szNumber;
    const char* szForm;
};

// An empty form means the text takes part only in the comparison as written.
const Case aCases[] = {
    // the own country in every way of writing it
    {"49", "", "0891234567", "+49891234567"},
    {"49", "89", "0891234567", "+49891234567"},
    {"49", "", "+49891234567", "+49891234567"},
    {"49", "", "0049891234567", "+49891234567"},
    {"49", "", "+49 89 1234567", "+49891234567"},
    {"49", "", "+49 (0)89 1234567", "+49891234567"},
    {"49", "", "+49 089 1234567", "+49891234567"},
    {"49", "", "+49-89-123 45 67", "+49891234567"},
    {"+49", "", "0049 (0) 89 1234567", "+49891234567"},
    {"49", "", "089/123 45-67", "+49891234567"},
    {"49", "", "(089) 1234567", "+49891234567"},
    {"49", "", "089.1234567", "+49891234567"},
    // other countries
    {"49", "", "+43 1 5055555", "+4315055555"},
    {"49", "", "0043 1 5055555", "+4315055555"},
    {"49", "", "+41 44 668 18 00", "+41446681800"},
    {"43", "", "+49 89 1234567", "+49891234567"},
    {"43", "", "015055555", "+4315055555"},
    {"49", "", "+1 212 5550100", "+12125550100"},
    {"49", "", "+353 1 1234567", "+35311234567"},
    // Italy keeps the leading zero after its country code
    {"39", "", "0669821234", "+390669821234"},
    {"49", "", "+39 06 6982 1234", "+390669821234"},
    // local numbers get the own area code, written with or without its '0'
    {"49", "", "1234567", ""},
    {"49", "89", "1234567", "+49891234567"},
    {"49", "089", "1234567", "+49891234567"},
    {"49", "89", "123 45 67", "+49891234567"},
    // patterns: the part before the first '*' as a number
    {"49", "", "+49 89*", "+4989*"},
    {"49", "", "089*", "+4989*"},
    {"49", "", "004989*", "+4989*"},
    {"49", "", "0049 89 12*34", "+498912*34"},
    {"49", "", "+43 1*", "+431*"},
    {"49", "", "01*", "+491*"},
    {"49", "89", "12345*", "+498912345*"},
    // patterns that name no more than a country code, and short ones
    {"49", "", "0049*", ""},
    {"49", "", "+49*", ""},
    {"49", "", "+43*", ""},
    {"49", "", "+4*", ""},
    {"49", "", "+353*", ""},
    {"49", "", "00*", ""},
    {"49", "", "0*", ""},
    {"49", "", "*", ""},
    {"49", "89", "12*", ""},
    // internal and short numbers
    {"49", "", "**611", ""},
    {"49", "", "*31#089123", ""},
    {"49", "", "#31#", ""},
    {"49", "89", "110", ""},
    {"49", "89", "1234", ""},
    {"49", "", "0089", ""},
    {"49", "", "+49", ""},
    // anything else is no number
    {"49", "", "Zentrale 12345", ""},
    {"49", "", "089+1234567", ""},
    {"49", "", "", ""},
    // an empty country code gives no form at all
    {"", "89", "+49 89 1234567", ""},
    {"", "89", "1234567", ""},
    {"", "", "089/1234567", ""},
};

TEST(NumberForm, EveryWayOfWritingANumberGivesItsInternationalForm) {
    for (const Case& f : aCases) {
        const NumberForm form(NumberSettings{f.szCountry, f.szAreaCode});
        std::string strForm;
        EXPECT_EQ(form.International(f.szNumber, strForm), *f.szForm != '\0')
            << "Land " << f.szCountry << ", Vorwahl " << f.szAreaCode << ": " << f.szNumber;
        EXPECT_EQ(strForm, f.szForm)
            << "Land " << f.szCountry << ", Vorwahl " << f.szAreaCode << ": " << f.szNumber;
    }
}

TEST(NumberForm, ThePlaceTableNamesThePlace) {
    CachedPlaceLibrary& library = TestPlaces();
    const NumberForm form({"49", "89"}, &library);
    std::string strPlace;
    EXPECT_TRUE(form.Place("+49 89 1234567", strPlace));
    EXPECT_EQ(strPlace, "M\xC3\xBCnchen");
    EXPECT_TRUE(form.Place("1234567", strPlace));  // local: the own area code
    EXPECT_EQ(strPlace, "M\xC3\xBCnchen");
    EXPECT_TRUE(form.Place("01701234567", strPlace));
    EXPECT_EQ(strPlace, "Mobilfunk");
    EXPECT_FALSE(form.Place("**611", strPlace));
    EXPECT_FALSE(form.Place("110", strPlace));
    EXPECT_FALSE(NumberForm({"", "89"}, &library).Place("+49 89 1234567", strPlace));
}

TEST(NumberForm, AMissingHelperNamesNoPlace) {
    TestTempDir dir;
    CachedPlaceLibrary missing(dir.Path().string() + "/cache/",
                               dir.Path().string() + "/rufwacht-fehlt");
    const NumberForm form({"49", ""}, &missing);
    std::string strPlace;
    EXPECT_FALSE(form.Place("+49 89 1234567", strPlace));
    EXPECT_FALSE(missing.WaitForTable("49", 10000));
    EXPECT_FALSE(form.Place("+49 89 1234567", strPlace));
}

}  // namespace
