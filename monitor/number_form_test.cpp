// The comparison form of numbers: every common way of writing a number, with
// the real libphonenumber plugin and with the plain rule that stands in when
// the plugin cannot be loaded; the place text of the geocoder.
#include "monitor/number_form.h"

#include <gtest/gtest.h>

#include <string>

#include "monitor/loaded_number_library.h"
#include "platform/api/posix_library_loader.h"
#include "testing/test_process.h"

namespace {

struct Case {
    const char* szCountry;
    const char* szAreaCode;
    const char* szNumber;
    const char* szForm;
};

// The same for the library and the plain rule.
const Case aCases[] = {
    // national numbers are their own form
    {"49", "", "0891234567", "0891234567"},
    {"49", "89", "0891234567", "0891234567"},
    // the own country written internationally
    {"49", "", "+49891234567", "0891234567"},
    {"49", "", "0049891234567", "0891234567"},
    {"49", "", "+49 89 1234567", "0891234567"},
    {"49", "", "+49 (0)89 1234567", "0891234567"},
    {"49", "", "+49-89-123 45 67", "0891234567"},
    {"+49", "", "0049 (0) 89 1234567", "0891234567"},
    // typed separators
    {"49", "", "089/123 45-67", "0891234567"},
    {"49", "", "(089) 1234567", "0891234567"},
    {"49", "", "089.1234567", "0891234567"},
    // other countries keep their country code behind "00"
    {"49", "", "+43 1 5055555", "004315055555"},
    {"49", "", "0043 1 5055555", "004315055555"},
    {"49", "", "+41 44 668 18 00", "0041446681800"},
    {"43", "", "+49 89 1234567", "0049891234567"},
    {"43", "", "+43 1 5055555", "015055555"},
    // local numbers get the own area code, written with or without its '0'
    {"49", "", "1234567", "1234567"},
    {"49", "89", "1234567", "0891234567"},
    {"49", "089", "1234567", "0891234567"},
    {"49", "89", "123 45 67", "0891234567"},
    // wildcard prefixes: the part before the first '*' as a number
    {"49", "", "+49 89*", "089*"},
    {"49", "", "089*", "089*"},
    {"49", "", "0049 89 12*34", "08912*34"},
    {"49", "", "+43 1*", "00431*"},
    {"49", "89", "12345*", "08912345*"},
    {"49", "89", "12*", "12*"},
    {"49", "", "*", "*"},
    {"49", "", "0*", "0*"},
    // internal and short numbers stay as they are
    {"49", "", "**611", "**611"},
    {"49", "", "*31#089123", "*31#089123"},
    {"49", "", "#31#", "#31#"},
    {"49", "89", "110", "110"},
    {"49", "89", "1234", "1234"},
    {"49", "", "0089", "0089"},
    {"49", "", "+49", "+49"},
    // anything else is no number and stays as typed
    {"49", "", "Zentrale 12345", "Zentrale 12345"},
    {"49", "", "089+1234567", "089+1234567"},
    {"49", "", "", ""},
    // an empty country code changes nothing
    {"", "89", "+49 89 1234567", "+49 89 1234567"},
    {"", "89", "1234567", "1234567"},
    {"", "", "089/1234567", "089/1234567"},
};

class NumberFormTest : public ::testing::Test {
protected:
    PosixLibraryLoader loader{TestBinDir(), ""};
    LoadedNumberLibrary library{loader};
};

TEST_F(NumberFormTest, EveryCommonFormBecomesTheComparisonForm) {
    ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
    for (const Case& f : aCases) {
        const NumberSettings e{f.szCountry, f.szAreaCode};
        EXPECT_EQ(NumberForm(e, &library).Canonical(f.szNumber), f.szForm)
            << "library, Land " << f.szCountry << ", Vorwahl " << f.szAreaCode << ": "
            << f.szNumber;
        EXPECT_EQ(NumberForm(e).Canonical(f.szNumber), f.szForm)
            << "plain rule, Land " << f.szCountry << ", Vorwahl " << f.szAreaCode << ": "
            << f.szNumber;
    }
    EXPECT_TRUE(library.Loaded());
}

TEST_F(NumberFormTest, TheDirectoryRulesSeeTheNumbersOfTheLineUnchanged) {
    // National numbers, short numbers, zeros and wildcards as the directory
    // and the actions have always compared them are their own form.
    const char* const aNumbers[] = {"0891234", "891234",  "089*",      "089",     "0089",  "*",
                                    "0*",      "12*34",   "1299",      "1",       "12*",   "",
                                    "0",       "0441555", "0301234",   "4411234", "0441*", "441",
                                    "0441",    "00301*",  "000301234", "030*",    "0711*"};
    const NumberForm withLibrary({"49", ""}, &library), without({"49", ""});
    for (const char* sz : aNumbers) {
        EXPECT_EQ(withLibrary.Canonical(sz), sz);
        EXPECT_EQ(without.Canonical(sz), sz);
    }
}

TEST_F(NumberFormTest, TheLibraryKnowsWhatThePlainRuleCannot) {
    // A trunk '0' typed after the country code, and Italy's numbers, which
    // keep their leading zero after the country code.
    const NumberForm de({"49", ""}, &library);
    EXPECT_EQ(de.Canonical("+49 089 1234567"), "0891234567");
    EXPECT_EQ(de.Canonical("+44 020 7946 0958"), "00442079460958");
    const NumberForm it({"39", ""}, &library);
    EXPECT_EQ(it.Canonical("+39 06 6982 1234"), "0669821234");
    EXPECT_EQ(it.Canonical("0669821234"), "0669821234");
}

TEST_F(NumberFormTest, TheGeocoderNamesThePlace) {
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

TEST_F(NumberFormTest, AMissingPluginLeavesThePlainRule) {
    LoadedNumberLibrary missing(loader, "librufwacht_fehlt.so");
    const NumberForm form({"49", ""}, &missing);
    EXPECT_EQ(form.Canonical("+49 89 1234567"), "0891234567");
    EXPECT_EQ(form.Canonical("+43 1 5055555"), "004315055555");
    std::string strPlace;
    EXPECT_FALSE(form.Place("+49 89 1234567", strPlace));
    EXPECT_FALSE(missing.Loaded());
}

}  // namespace
