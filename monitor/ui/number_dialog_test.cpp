// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Nummern" under Qt's offscreen platform: it shows the codes in
// force, OK stores them in Rufwacht.ini beside the other keys and applies
// them at once, bad codes are refused; and the call-name dialog shows the
// place of an unknown caller on a line of its own.
#include "monitor/ui/number_dialog.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <string>

#include "monitor/feld_text.h"
#include "monitor/ini_file.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/anruf_bearb_dlg.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zstatic_text.h"
#include "testing/driver_world_test_support.h"
#include "testing/fake_screen_metrics.h"
#include "testing/qt/dialog_test_welt.h"
#include "testing/test_call.h"
#include "testing/test_places.h"
#include "testing/test_process.h"
#include "testing/test_verzeichnis.h"

namespace {

using namespace capi::testing;

// Runs the real dialogs without a user and checks what they show, store and leave alone. A dialog
// runs inside its constructor, so each test first sets up a BeimOeffnen action that fills the
// fields and presses buttons while the dialog is open, and looks at the results once the
// constructor has returned. The fixture points the globals pSettings and strProgDir at its own
// settings and temporary directory, so the ini file of a test lies there.
class NumberDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        pSettings = &settings;
        strProgDir = TestVerzeichnis(temp);
    }
    // The globals are reset while the fixture's members still exist; otherwise pSettings would
    // point to a destroyed object once the test is over.
    void TearDown() override {
        pSettings = nullptr;
        strProgDir.clear();
    }
    std::string IniPath() const { return TestVerzeichnis(temp) + "Rufwacht.ini"; }

    DriverWorld world;
    FakeScreenMetrics screen;
    TestTempDir temp;
    // Stays last among the members: its initializer uses temp, screen and world, and members are
    // built in the order of their declaration.
    MonitorEinstellungen settings{TestVerzeichnis(temp), screen, world.box};
};

// The ini file starts with a foreign key, which has to survive the store. The directory entry is
// in international form, so finding it by its local number shows whether the new area code is in
// force.
TEST_F(NumberDialogTest, OkStoresTheCodesBesideTheOtherKeysAndAppliesThem) {
    DateiSchreiben(IniPath(), "[Leitung]\nTreiber=callmonitor\n");
    VerzeichnisEintrag e{};
    FeldSetzen(e.szNummer, "+49 30 1234567");
    FeldSetzen(e.szName, "Schulz");
    settings.aVerzeichnis.Anhaengen(e);
    // With country 49 but no area code, "1234567" cannot be brought to the form of "+49 30
    // 1234567", so the search has to fail at first.
    EXPECT_EQ(settings.aVerzeichnis.Suche("1234567", 1), nullptr);

    std::string strTitle, strCountry, strAreaCode;
    BeimOeffnen<NumberDialog> action([&](NumberDialog& d) {
        strTitle = d.GetTitle();
        strCountry = d.EditCountry.GetText();
        strAreaCode = d.EditAreaCode.GetText();
        d.EditAreaCode.SetText("030");
        d.Command(IDOK);
    });
    NumberDialog dlg(nullptr);
    // If the action had not run, the strings it fills would be empty and the checks below would
    // say nothing about the dialog.
    ASSERT_TRUE(action.bGetan);
    EXPECT_EQ(strTitle, "Nummern");
    EXPECT_EQ(strCountry, "49");
    EXPECT_EQ(strAreaCode, "");
    EXPECT_EQ(dlg.IsAccepted(), 1);

    IniFile ini;
    ASSERT_TRUE(ini.Read(IniPath()));
    EXPECT_EQ(ini.Value("Nummern", "Land"), "49");
    // The code is stored as typed, with its leading zero.
    EXPECT_EQ(ini.Value("Nummern", "Vorwahl"), "030");
    EXPECT_EQ(ini.Value("Leitung", "Treiber"), "callmonitor");
    // A local number now gets the own area code before it is compared.
    ASSERT_NE(settings.aVerzeichnis.Suche("1234567", 1), nullptr);
    EXPECT_STREQ(settings.aVerzeichnis.Suche("1234567", 1)->szName, "Schulz");
}

// "4 9" has its space inside, where trimming does not reach; "+" has no digit after the sign;
// "08-9" has a valid country code beside it, so the message has to name the area code.
TEST_F(NumberDialogTest, BadCodesAreRefusedAndCancelStoresNothing) {
    const struct {
        const char* szCountry;
        const char* szAreaCode;
        const char* szText;
    } aCases[] = {
        {"4 9", "", "Landesvorwahl"},
        {"+", "", "Landesvorwahl"},
        {"49", "08-9", "Ortsvorwahl"},
    };
    for (const auto& c : aCases) {
        std::string strPrinted;
        BeimOeffnen<NumberDialog> action([&](NumberDialog& d) {
            d.EditCountry.SetText(c.szCountry);
            d.EditAreaCode.SetText(c.szAreaCode);
            strPrinted = Gedruckt([&] { d.Command(IDOK); });
            // A refused OK leaves the dialog open, so the action has to cancel it or the
            // constructor would not return.
            d.Command(IDCANCEL);
        });
        NumberDialog dlg(nullptr);
        ASSERT_TRUE(action.bGetan);
        EXPECT_EQ(dlg.IsAccepted(), 0);
        EXPECT_NE(strPrinted.find("Eingabefehler"), std::string::npos) << strPrinted;
        EXPECT_NE(strPrinted.find(c.szText), std::string::npos) << strPrinted;
        EXPECT_EQ(settings.GetNumberForm().Settings().strCountry, "49");
        EXPECT_EQ(settings.GetNumberForm().Settings().strAreaCode, "");
        // No ini file was made beforehand, so its absence shows that OnOk stopped before the
        // writing.
        EXPECT_FALSE(std::filesystem::exists(IniPath()));
    }
}

TEST_F(NumberDialogTest, TheCallNameDialogShowsThePlaceOfAnUnknownCaller) {
    ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
    settings.SetNumberSettings({"49", "89"}, &TestPlaces());
    const struct {
        const char* szName;
        const char* szPlace;
    } aCases[] = {{"<Anrufer unbekannt>", "M\xFCnchen"}, {"Meier", nullptr}};
    for (const auto& c : aCases) {
        AnrufEintrag a = TestCall("0891234567", c.szName);
        std::string strPlace;
        bool bHasLine = false;
        BeimOeffnen<AnrufBearbDlg> action([&](AnrufBearbDlg& d) {
            // For the caller with a name the line must be missing altogether, not just empty. The
            // widgets are therefore searched for number 146 first, and the text is read only if it
            // is there.
            for (QWidget* w : d.Widget()->findChildren<QWidget*>())
                if (w->property("zControlId").toInt() == 146) bHasLine = true;
            if (bHasLine) strPlace = zStaticText(&d, 146).GetText();
            d.Command(IDCANCEL);
        });
        AnrufBearbDlg dlg(nullptr, a);
        ASSERT_TRUE(action.bGetan);
        EXPECT_EQ(bHasLine, c.szPlace != nullptr) << c.szName;
        if (c.szPlace) {
            EXPECT_EQ(strPlace, c.szPlace);
        }
        // The caption and the record stay as they are.
        EXPECT_EQ(dlg.GetTitle(), "Zuordnung Rufnummer zu Name ");
        // The place is for display only: a cancelled dialog must not put it into the call's name.
        EXPECT_STREQ(a.szName, c.szName);
    }
}

}  // namespace
