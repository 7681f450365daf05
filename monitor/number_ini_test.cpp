// SPDX-License-Identifier: GPL-3.0-or-later
// The number settings in Rufwacht.ini: defaults, the keys read back as
// stored beside keys of others, and which codes the dialog takes.
#include "monitor/number_ini.h"

#include <gtest/gtest.h>

#include "monitor/ini_file.h"

namespace {

TEST(NumberIni, DefaultsStoredValuesAndOtherKeys) {
    IniFile ini;
    NumberSettings s = ReadNumberSettings(ini);
    EXPECT_EQ(s.strCountry, "49");
    EXPECT_EQ(s.strAreaCode, "");

    // An empty Land is kept as the user's choice, not taken for missing.
    ini.Parse("[Leitung]\nTreiber=capi20\n[Nummern]\nLand=\nVorwahl=089\n");
    s = ReadNumberSettings(ini);
    EXPECT_EQ(s.strCountry, "");
    EXPECT_EQ(s.strAreaCode, "089");

    StoreNumberSettings({"43", "1"}, ini);
    IniFile back;
    back.Parse(ini.Content());
    s = ReadNumberSettings(back);
    EXPECT_EQ(s.strCountry, "43");
    EXPECT_EQ(s.strAreaCode, "1");
    EXPECT_EQ(back.Value("Leitung", "Treiber"), "capi20");
}

TEST(NumberIni, CodesTheDialogTakes) {
    const struct {
        const char* sz;
        bool bCountry, bAreaCode;
    } aCases[] = {
        {"", true, true},         {"49", true, true},          {"+49", true, false},
        {"0049", true, true},     {"089", true, true},         {"+", false, false},
        {"00", false, true},      {"4 9", false, false},       {"49a", false, false},
        {"1234567", false, true}, {"123456789", false, false}, {"-49", false, false},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(CountryCodeValid(c.sz), c.bCountry) << "'" << c.sz << "'";
        EXPECT_EQ(AreaCodeValid(c.sz), c.bAreaCode) << "'" << c.sz << "'";
    }
}

}  // namespace
