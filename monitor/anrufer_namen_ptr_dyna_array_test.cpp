// SPDX-License-Identifier: GPL-3.0-or-later
// The caller directory: lookup order, set-name, placeholders, field limits.
#include "monitor/anrufer_namen_ptr_dyna_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Exercises a directory of caller entries through lookup, renaming, placeholder creation and the
// cutting of overlong or separator-bearing text. Each test fills an array of its own, so no state
// passes from one test to the next. Entries come from a helper that starts with a zeroed record,
// which lets a test compare a stored entry byte for byte.
VerzeichnisEintrag Eintrag(const char* szNummer, const char* szName, int16_t nDienst = 0,
                           uint16_t bAbweisen = 0) {
    VerzeichnisEintrag e{};
    std::strncpy(e.szNummer, szNummer, sizeof e.szNummer - 1);
    std::strncpy(e.szName, szName, sizeof e.szName - 1);
    e.nDienst = nDienst;
    e.bAbweisen = bAbweisen;
    return e;
}

TEST(AnruferNamen, SucheTakesTheFirstMatchInTheDialogsOrder) {
    AnruferNamenPtrDynaArray a;
    a.Anhaengen(Eintrag("089", "Genau"));
    a.Anhaengen(Eintrag("089*", "Muenchen"));
    a.Anhaengen(Eintrag("0891234", "Meier"));
    // Suche prefers no exact match, it takes the first that fits; in the order of appending, 089
    // would give "Genau" below.
    a.Sort(1, 1, 0, 0);  // the directory dialog's order: number descending
    EXPECT_STREQ(a.Eintrag(0)->szNummer, "0891234");
    EXPECT_STREQ(a.Eintrag(1)->szNummer, "089*");
    EXPECT_STREQ(a.Eintrag(2)->szNummer, "089");
    EXPECT_STREQ(a.Suche("0891234", 1)->szName, "Meier");
    EXPECT_STREQ(a.Suche("0895555", 1)->szName, "Muenchen");
    EXPECT_STREQ(a.Suche("089", 1)->szName, "Muenchen");  // 089* comes first
    EXPECT_EQ(a.Suche("0301234", 1), nullptr);
}

TEST(AnruferNamen, ServiceEntryMatchesOnlyItsService) {
    AnruferNamenPtrDynaArray a;
    a.Anhaengen(Eintrag("0441555", "Datenleitung", 7));
    EXPECT_STREQ(a.Suche("0441555", 7)->szName, "Datenleitung");
    // Service 7 is no wildcard, unlike the default 0 of the entries above, which a search for
    // service 1 finds.
    EXPECT_EQ(a.Suche("0441555", 1), nullptr);
    // The check for an existing entry goes by the number alone, so no placeholder is added
    // although service 1 finds nothing.
    a.UnbekanntEintragen("0441555");  // an entry with exactly this number exists
    ASSERT_EQ(a.GetCount(), 1u);
    EXPECT_STREQ(a.Eintrag(0)->szName, "Datenleitung");
}

TEST(AnruferNamen, SetzeNameComparesTheNumberLiterally) {
    AnruferNamenPtrDynaArray a;
    a.Anhaengen(Eintrag("089*", "Muenchen", 7, 1));
    a.SetzeName("089*", "Bayern");  // the pattern text itself: renamed
    ASSERT_EQ(a.GetCount(), 1u);
    EXPECT_STREQ(a.Eintrag(0)->szName, "Bayern");
    // The unary plus hands the macro a value instead of a reference to the field.
    EXPECT_EQ(+a.Eintrag(0)->nDienst, 7);
    EXPECT_EQ(+a.Eintrag(0)->bAbweisen, 1);
    a.SetzeName("0891234", "Meier");  // fits 089* but is not equal: appended
    ASSERT_EQ(a.GetCount(), 2u);
    // The comparison covers the bytes behind the terminators too, so an appended entry must be
    // zero-filled, with service and bAbweisen 0.
    const VerzeichnisEintrag erwartet = Eintrag("0891234", "Meier");
    EXPECT_EQ(std::memcmp(a.Eintrag(1), &erwartet, sizeof erwartet), 0);
}

TEST(AnruferNamen, PlaceholderIsCreatedOnce) {
    AnruferNamenPtrDynaArray a;
    EXPECT_EQ(a.Suche("0301234", 1), nullptr);
    a.UnbekanntEintragen("0301234");
    ASSERT_EQ(a.GetCount(), 1u);
    EXPECT_STREQ(a.Eintrag(0)->szName, "<Anrufer unbekannt>");
    EXPECT_TRUE(IstPlatzhalter(*a.Eintrag(0)));
    EXPECT_EQ(a.Suche("0301234", 1), a.Eintrag(0));  // the second call finds it
    a.UnbekanntEintragen("0301234");
    EXPECT_EQ(a.GetCount(), 1u);
    a.SetzeName("0301234", "Schulz");  // naming it later turns it into a real entry
    EXPECT_FALSE(IstPlatzhalter(*a.Eintrag(0)));
}

TEST(AnruferNamen, OverlongAndSeparatorsAreCut) {
    AnruferNamenPtrDynaArray a;
    const std::string strLang(200, '7');
    a.SetzeName(strLang.c_str(), "Ein Name, der weit mehr als sechsundzwanzig Zeichen hat");
    ASSERT_EQ(a.GetCount(), 1u);
    EXPECT_EQ(std::string(a.Eintrag(0)->szNummer), std::string(21, '7'));
    EXPECT_STREQ(a.Eintrag(0)->szName, "Ein Name, der weit mehr al");
    // Everything from the first separator on is dropped, so the 0 after it does not join the
    // number.
    a.SetzeName("0441\r\n|0", "Meier|1|1\r\nneu|x");
    ASSERT_EQ(a.GetCount(), 2u);
    EXPECT_STREQ(a.Eintrag(1)->szNummer, "0441");
    EXPECT_STREQ(a.Eintrag(1)->szName, "Meier");
}

}  // namespace
