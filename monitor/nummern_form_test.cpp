// The comparison form of numbers: every common way of writing a number, with
// the real libphonenumber plugin and with the plain rule that stands in when
// the plugin cannot be loaded; the place text of the geocoder.
#include "monitor/nummern_form.h"

#include <gtest/gtest.h>

#include <string>

#include "monitor/geladene_nummern_bibliothek.h"
#include "platform/api/posix_library_loader.h"
#include "testing/test_process.h"

namespace {

struct Fall {
    const char* szLand;
    const char* szVorwahl;
    const char* szNummer;
    const char* szForm;
};

// The same for the library and the plain rule.
const Fall aFaelle[] = {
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

class NummernFormTest : public ::testing::Test {
protected:
    PosixLibraryLoader loader{TestBinDir(), ""};
    GeladeneNummernBibliothek bibliothek{loader};
};

TEST_F(NummernFormTest, EveryCommonFormBecomesTheComparisonForm) {
    ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
    for (const Fall& f : aFaelle) {
        const NummernEinstellungen e{f.szLand, f.szVorwahl};
        EXPECT_EQ(NummernForm(e, &bibliothek).Kanonisch(f.szNummer), f.szForm)
            << "library, Land " << f.szLand << ", Vorwahl " << f.szVorwahl << ": " << f.szNummer;
        EXPECT_EQ(NummernForm(e).Kanonisch(f.szNummer), f.szForm)
            << "plain rule, Land " << f.szLand << ", Vorwahl " << f.szVorwahl << ": " << f.szNummer;
    }
    EXPECT_TRUE(bibliothek.Geladen());
}

TEST_F(NummernFormTest, TheDirectoryRulesSeeTheNumbersOfTheLineUnchanged) {
    // National numbers, short numbers, zeros and wildcards as the directory
    // and the actions have always compared them are their own form.
    const char* const aNummern[] = {"0891234", "891234",  "089*",      "089",     "0089",  "*",
                                    "0*",      "12*34",   "1299",      "1",       "12*",   "",
                                    "0",       "0441555", "0301234",   "4411234", "0441*", "441",
                                    "0441",    "00301*",  "000301234", "030*",    "0711*"};
    const NummernForm mitBibliothek({"49", ""}, &bibliothek), ohne({"49", ""});
    for (const char* sz : aNummern) {
        EXPECT_EQ(mitBibliothek.Kanonisch(sz), sz);
        EXPECT_EQ(ohne.Kanonisch(sz), sz);
    }
}

TEST_F(NummernFormTest, TheLibraryKnowsWhatThePlainRuleCannot) {
    // A trunk '0' typed after the country code, and Italy's numbers, which
    // keep their leading zero after the country code.
    const NummernForm de({"49", ""}, &bibliothek);
    EXPECT_EQ(de.Kanonisch("+49 089 1234567"), "0891234567");
    EXPECT_EQ(de.Kanonisch("+44 020 7946 0958"), "00442079460958");
    const NummernForm it({"39", ""}, &bibliothek);
    EXPECT_EQ(it.Kanonisch("+39 06 6982 1234"), "0669821234");
    EXPECT_EQ(it.Kanonisch("0669821234"), "0669821234");
}

TEST_F(NummernFormTest, TheGeocoderNamesThePlace) {
    const NummernForm form({"49", "89"}, &bibliothek);
    std::string strOrt;
    EXPECT_TRUE(form.Ort("+49 89 1234567", strOrt));
    EXPECT_EQ(strOrt, "M\xC3\xBCnchen");
    EXPECT_TRUE(form.Ort("1234567", strOrt));  // local: the own area code
    EXPECT_EQ(strOrt, "M\xC3\xBCnchen");
    EXPECT_TRUE(form.Ort("01701234567", strOrt));
    EXPECT_EQ(strOrt, "Mobilfunk");
    EXPECT_FALSE(form.Ort("**611", strOrt));
    EXPECT_FALSE(form.Ort("110", strOrt));
    EXPECT_FALSE(NummernForm({"", "89"}, &bibliothek).Ort("+49 89 1234567", strOrt));
}

TEST_F(NummernFormTest, AMissingPluginLeavesThePlainRule) {
    GeladeneNummernBibliothek fehlt(loader, "librufwacht_fehlt.so");
    const NummernForm form({"49", ""}, &fehlt);
    EXPECT_EQ(form.Kanonisch("+49 89 1234567"), "0891234567");
    EXPECT_EQ(form.Kanonisch("+43 1 5055555"), "004315055555");
    std::string strOrt;
    EXPECT_FALSE(form.Ort("+49 89 1234567", strOrt));
    EXPECT_FALSE(fehlt.Geladen());
}

}  // namespace
