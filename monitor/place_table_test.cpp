// SPDX-License-Identifier: GPL-3.0-or-later
// The place table's text: what it takes in, what it refuses, and how
// numbers find their range.
#include "monitor/place_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads one well-formed table and looks numbers up in it, then offers Read texts and countries it
// must refuse. The places leave gaps, such as 180000 to 299999, so that the fallback to the
// country's own name is reached. Code 1 is split into three ranges with one name used twice, which
// exercises both the search within a code and the shared names. The codes stand in numeric order,
// 352 last, because Read insists on it.
const char szTable[] =
    "Rufwacht-Orte 1 49 6\n"
    "O 000000 149999 Deutschland\n"
    "O 150000 179999 Mobilfunk\n"
    "O 300000 309999 Berlin\n"
    "O 890000 899999 M\xC3\xBCnchen\n"
    "L 1 000 203 Vereinigte Staaten\n"
    "L 1 204 204 Kanada\n"
    "L 1 205 999 Vereinigte Staaten\n"
    "L 43 000 999 \xC3\x96sterreich\n"
    "L 49 000 999 Deutschland\n"
    "L 352 000 999 Luxemburg\n";

TEST(PlaceTable, NumbersFindTheirRange) {
    PlaceTable table;
    ASSERT_TRUE(table.Read(szTable, "49"));
    // "35" is tried only as code 3 with key 500, since a code needs a digit after it. "3512345678"
    // is tried as 3, 35 and 351; the searches stop at 43, 43 and 352, and none of these codes
    // matches.
    const struct {
        const char* szDigits;
        const char* szPlace;  // null: none
    } aCases[] = {
        {"49891234567", "M\xC3\xBCnchen"},
        {"49890000", "M\xC3\xBCnchen"},
        {"4989", "M\xC3\xBCnchen"},  // short: filled up with '0'
        {"49899999999", "M\xC3\xBCnchen"},
        {"49301234567", "Berlin"},
        {"491701234567", "Mobilfunk"},
        {"49800123456", "Deutschland"},  // no range: the country's name
        {"4312345678", "\xC3\x96sterreich"},
        {"12041234567", "Kanada"},
        {"12121234567", "Vereinigte Staaten"},
        {"352123456", "Luxemburg"},
        {"35", nullptr},
        {"3512345678", nullptr},  // a code the table does not hold
        {"49", nullptr},
        {"", nullptr},
        {"49x891234", nullptr},
    };
    for (const auto& c : aCases) {
        // Starts with old text, so that the comparison below proves Place empties the string when
        // it finds nothing.
        std::string str = "alt";
        EXPECT_EQ(table.Place(c.szDigits, str), c.szPlace != nullptr) << c.szDigits;
        EXPECT_EQ(str, c.szPlace ? c.szPlace : "") << c.szDigits;
    }
}

TEST(PlaceTable, AnythingButATableOfTheCountryIsRefused) {
    // Well formed but for its length: the 300 letters of the name alone exceed the 256 Read allows
    // after the kind.
    const std::string strLong = "O 900000 909999 " + std::string(300, 'x') + "\n";
    const struct {
        const char* szWhat;
        // Owns its text, because some cases are put together at run time.
        std::string strText;
        const char* szCountry;
    } aCases[] = {
        {"another country", szTable, "43"},
        {"no country", szTable, ""},
        {"another version", "Rufwacht-Orte 2 49 6\n", "49"},
        {"no header", "O 890000 899999 M\n", "49"},
        {"empty", "", "49"},
        {"a zero key length", "Rufwacht-Orte 1 49 0\n", "49"},
        {"a key of other length", "Rufwacht-Orte 1 49 6\nO 89000 89999 M\n", "49"},
        {"a range backwards", "Rufwacht-Orte 1 49 6\nO 899999 890000 M\n", "49"},
        {"overlapping ranges", "Rufwacht-Orte 1 49 6\nO 890000 899999 M\nO 899999 900000 N\n",
         "49"},
        {"ranges out of order", "Rufwacht-Orte 1 49 6\nO 890000 899999 M\nO 300000 309999 B\n",
         "49"},
        {"no name", "Rufwacht-Orte 1 49 6\nO 890000 899999\n", "49"},
        {"a line too long", std::string("Rufwacht-Orte 1 49 6\n") + strLong, "49"},
        {"an unknown line", "Rufwacht-Orte 1 49 6\nX 1 2 3\n", "49"},
        {"a country code too long", "Rufwacht-Orte 1 49 6\nL 4912 000 999 D\n", "49"},
        {"a country range of other length", "Rufwacht-Orte 1 49 6\nL 43 00 99 A\n", "49"},
        {"country ranges out of order", "Rufwacht-Orte 1 49 6\nL 49 000 999 D\nL 43 000 999 A\n",
         "49"},
        {"too large", std::string(PlaceTable::nMaxText + 1, 'x'), "49"},
    };
    for (const auto& c : aCases) {
        // A new table for each case, so that no earlier Read can influence the result.
        PlaceTable table;
        EXPECT_FALSE(table.Read(c.strText, c.szCountry)) << c.szWhat;
        std::string str;
        // A refused table must also answer nothing, even for a number that szTable knows.
        EXPECT_FALSE(table.Place("49891234567", str)) << c.szWhat;
    }
}

}  // namespace
