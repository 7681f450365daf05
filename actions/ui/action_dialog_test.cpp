// SPDX-License-Identifier: GPL-3.0-or-later
// The alerting settings dialog (template 500) under Qt's offscreen platform:
// its controls, how it shows and stores the six alerting values, the coupling
// of the two radio buttons with "Nach Anzeige wieder als &Icon", and the
// action file it writes on OK only.
#include "actions/ui/action_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/action_verwaltung.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zcombo_box.h"
#include "platform/qt/zstatic_text.h"
#include "testing/qt/dialog_test_welt.h"
#include "testing/test_verzeichnis.h"

namespace {

// Drives the alerting dialog from inside its own run and checks what it leaves behind. A test
// builds an ActionVerwaltung on a temporary data directory and hands Oeffnen an action. The
// dialog's constructor then runs the dialog, and the action reads and sets controls until OK,
// Cancel or Escape ends it. Since the controls are gone afterwards, the action copies what it sees
// into locals. The checks then compare these locals, the holder's values and the content of
// Rufwacht.Act.
class ActionDialogTest : public ::testing::Test {
protected:
    // Qt needs an application object before the first widget is built, and the holder needs the
    // data directory before it looks for its file.
    void SetUp() override {
        TestApp();
        dienste.strDatenDir = strDir;
    }
    std::string Datei() const { return strDir + "Rufwacht.Act"; }

    // Runs the dialog on the holder with the action; the action ends it.
    void Oeffnen(ActionVerwaltung& v, std::function<void(ActionDialog&)> fn) {
        // Must stand before the dialog: the constructor below returns after the dialog has closed,
        // so an action set up later would come too late.
        BeimOeffnen<ActionDialog> aktion(std::move(fn));
        ActionDialog dlg(nullptr, v);
        // A failed ASSERT leaves this helper but not the calling test, and bAkzeptiert then keeps
        // its earlier value.
        ASSERT_TRUE(aktion.bGetan);
        bAkzeptiert = dlg.IsAccepted();
    }

    // Declared before strDir, whose initialiser uses it; members are built in this order.
    TestTempDir temp;
    std::string strDir = TestVerzeichnis(temp);
    ActionServices dienste;
    int bAkzeptiert = -1;
};

// The state of the dialog's controls as the user sees them.
struct Ansicht {
    std::vector<int> aHaken;  // 799, 825, 827, 858, 101, 102, 788
    int b788Frei;
    int nSekunden;

    // Lets a whole view be compared in one EXPECT_EQ.
    bool operator==(const Ansicht&) const = default;
};

Ansicht Ansehen(ActionDialog& d) {
    Ansicht a;
    // These four boxes have no public member in the dialog, so they are reached by their ids.
    for (int nId : {799, 825, 827, 858}) a.aHaken.push_back(zCheckBox(&d, nId).IsChecked());
    a.aHaken.push_back(d.RadioBlinken.IsChecked());
    a.aHaken.push_back(d.RadioWiederherstellen.IsChecked());
    a.aHaken.push_back(d.CheckWiederIcon.IsChecked());
    a.b788Frei = d.CheckWiederIcon.IsEnabled();
    a.nSekunden = zComboBox(&d, 830).GetCurSel();
    return a;
}

TEST_F(ActionDialogTest, DefaultsShowAndOkRoundsTheDisplayTimeAndWritesTheFile) {
    ActionVerwaltung v(dienste);
    std::string strTitel;
    std::vector<std::string> aSekunden, aTexte;
    Ansicht ansicht;
    Oeffnen(v, [&](ActionDialog& d) {
        strTitel = d.GetTitle();
        zComboBox c(&d, 830);
        for (int i = 0; i < c.GetCount(); ++i) aSekunden.push_back(c.GetString(i));
        for (int nId : {799, 825, 827, 858, 101, 102, 788, 1, 2})
            aTexte.push_back(zCheckBox(&d, nId).GetText());
        ansicht = Ansehen(d);
        d.Command(IDOK);
    });
    EXPECT_EQ(strTitel, "Was tun, wenn's klingelt ?");
    ASSERT_EQ(aSekunden.size(), 30u);
    // The seconds are right-aligned to three characters, so entry i reads i + 1.
    EXPECT_EQ(aSekunden[0], "  1");
    EXPECT_EQ(aSekunden[8], "  9");
    EXPECT_EQ(aSekunden[9], " 10");
    EXPECT_EQ(aSekunden[29], " 30");
    EXPECT_EQ(aTexte,
              (std::vector<std::string>{
                  "&Unsichtbar, dann sichtbar werden", "&Farb-Action falls im Vollbildmodus",
                  "&Listbox blinken lassen", "&Scroll-Lock L\xE4mpchen blinken",
                  "&das Telefon blinken lassen", "&Wiederherstellen des Fensters",
                  "Nach Anzeige wieder als &Icon", "&OK", "&Abbruch"}));
    // The default of 24 ticks of 150 ms is 3.6 s, shown as 4 s, which is entry 3. Box 788 is
    // disabled because radio button 101 is chosen.
    EXPECT_EQ(ansicht, (Ansicht{{0, 1, 0, 0, 1, 0, 0}, 0, 3}));
    EXPECT_EQ(bAkzeptiert, 1);
    // OK stores the entry and not the old ticks: 4000 / 150 gives 26, so 24 becomes 26 although
    // nothing was touched.
    EXPECT_EQ(v.nAnzeigeTicks, 26);
    EXPECT_EQ(DateiInhalt(Datei()), "# 0 0 1 0 26 0\r\n<andere Anrufe>||0\r\n");
}

TEST_F(ActionDialogTest, ShowsTheValuesAndStoresWhatTheUserSets) {
    DateiSchreiben(Datei(), "# 2 1 0 1 66 1\r\n<andere Anrufe>|prog|0\r\n");
    ActionVerwaltung v(dienste);
    Ansicht ansicht;
    Oeffnen(v, [&](ActionDialog& d) {
        ansicht = Ansehen(d);
        for (int nId : {799, 825, 827, 858}) zCheckBox(&d, nId).Click();
        zComboBox(&d, 830).SetCurSel(29);
        d.CheckWiederIcon.Click();
        d.Command(IDOK);
    });
    // Icon action 2, the first number in the file, shows as 102 and 788 both set. 66 ticks are 9.9
    // s, shown as 10 s, which is entry 9.
    EXPECT_EQ(ansicht, (Ansicht{{1, 0, 1, 1, 0, 1, 1}, 1, 9}));
    EXPECT_EQ(bAkzeptiert, 1);
    // Unticking 788 turns icon action 2 into 1, the four boxes are inverted, and entry 29 is 30 s
    // or 200 ticks.
    EXPECT_EQ(DateiInhalt(Datei()), "# 1 0 1 0 200 0\r\n<andere Anrufe>|prog|0\r\n");
}

TEST_F(ActionDialogTest, BackToIconGoesOnlyWithRestoring) {
    ActionVerwaltung v(dienste);
    std::vector<int> aSchritte;  // 788 checked and enabled after each step
    Oeffnen(v, [&](ActionDialog& d) {
        auto merken = [&] {
            aSchritte.push_back(d.CheckWiederIcon.IsChecked());
            aSchritte.push_back(d.CheckWiederIcon.IsEnabled());
        };
        d.RadioWiederherstellen.Click();  // enabled, unchecked
        merken();
        d.CheckWiederIcon.Click();
        // A second click on the chosen button must not reset 788 as a fresh choice would.
        d.RadioWiederherstellen.Click();  // already chosen: stays checked
        merken();
        d.RadioBlinken.Click();  // unchecked and disabled
        merken();
        d.RadioWiederherstellen.Click();
        // One click is enough to set the mark, because 788 was cleared when 101 was chosen and
        // comes back unchecked.
        d.CheckWiederIcon.Click();
        merken();
        d.Command(IDOK);
    });
    // Read in pairs of checked and enabled: (0,1), (1,1), (0,0), (1,1).
    EXPECT_EQ(aSchritte, (std::vector<int>{0, 1, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(v.nIconAktion, 2);
}

TEST_F(ActionDialogTest, IconActionOpensAndComesBackUnchanged) {
    struct Fall {
        int16_t nIconAktion;
        Ansicht ansicht;
    };
    // The icon action is 0 for blinking, 1 for restoring, 2 for restoring and going back to the
    // icon.
    for (const Fall& f :
         {Fall{0, {{0, 1, 0, 0, 1, 0, 0}, 0, 3}}, Fall{1, {{0, 1, 0, 0, 0, 1, 0}, 1, 3}},
          Fall{2, {{0, 1, 0, 0, 0, 1, 1}, 1, 3}}}) {
        ActionVerwaltung v(dienste);
        v.nIconAktion = f.nIconAktion;
        Ansicht ansicht;
        Oeffnen(v, [&](ActionDialog& d) {
            ansicht = Ansehen(d);
            d.Command(IDOK);
        });
        EXPECT_EQ(ansicht, f.ansicht) << f.nIconAktion;
        EXPECT_EQ(v.nIconAktion, f.nIconAktion);
    }
}

TEST_F(ActionDialogTest, DisplayTicksToSecondsAndBack) {
    // Ticks in the file, the entry shown, the ticks OK stores unchanged.
    struct Fall {
        int16_t nTicks;
        int nIndex;
        int16_t nGespeichert;
    };
    // The shown second is the nearest one: 3 ticks are 0.45 s and show nothing, 4 are 0.6 s and
    // show 1 s. At the top 203 ticks are 30.45 s and still show 30, while 204 are 30.6 s and fall
    // outside the list.
    const Fall aFaelle[] = {
        {0, -1, 0},
        {3, -1, 0},
        {4, 0, 6},
        {24, 3, 26},
        {26, 3, 26},
        {200, 29, 200},
        {203, 29, 200},
        {204, -1, 0},
        {-7, -1, 0},
        // Beyond 218 ticks a 16-bit product would wrap round into a short
        // time (445 ticks would show one second).
        {445, -1, 0},
        {32767, -1, 0},
    };
    for (const Fall& f : aFaelle) {
        ActionVerwaltung v(dienste);
        v.nAnzeigeTicks = f.nTicks;
        // Starts at -2 because -1 is a real result, the list without a selection.
        int nGezeigt = -2;
        Oeffnen(v, [&](ActionDialog& d) {
            nGezeigt = zComboBox(&d, 830).GetCurSel();
            d.Command(IDOK);
        });
        EXPECT_EQ(nGezeigt, f.nIndex) << f.nTicks;
        // Without a selected entry OK stores 0, so a time outside the list does not survive the
        // dialog.
        EXPECT_EQ(v.nAnzeigeTicks, f.nGespeichert) << f.nTicks;
    }
    // Each second chosen, as ticks of 150 ms rounded down.
    const std::vector<std::pair<int, int>> aWahl = {{0, 6},  {1, 13}, {2, 20},  {3, 26},
                                                    {4, 33}, {9, 66}, {29, 200}};
    for (auto [nIndex, nTicks] : aWahl) EXPECT_EQ(ActionDialog::TicksAusIndex(nIndex), nTicks);
}

TEST_F(ActionDialogTest, CancelAndEscapeChangeAndWriteNothing) {
    // The bare line feeds are deliberate: the holder writes CR LF, so even a save of unchanged
    // values would alter the file's bytes.
    const std::string strAlt = "# 0 0 1 0 24 0\n<andere Anrufe>||0\n";
    for (int bEscape : {0, 1}) {
        DateiSchreiben(Datei(), strAlt);
        ActionVerwaltung v(dienste);
        Oeffnen(v, [&](ActionDialog& d) {
            for (int nId : {799, 825, 827, 858}) zCheckBox(&d, nId).Click();
            d.RadioWiederherstellen.Click();
            // Entry 0 would store 6 ticks, so a value that slipped through would show in the 24
            // below.
            zComboBox(&d, 830).SetCurSel(0);
            if (bEscape)
                Taste(d, Qt::Key_Escape);
            else
                d.Command(IDCANCEL);
        });
        EXPECT_EQ(bAkzeptiert, 0);
        EXPECT_EQ(v.DateiText(), "# 0 0 1 0 24 0\r\n<andere Anrufe>||0\r\n");
        EXPECT_EQ(DateiInhalt(Datei()), strAlt) << bEscape;
    }
}

}  // namespace
