// SPDX-License-Identifier: GPL-3.0-or-later
// The action file, the selection of an action for a call and its start.
#include "actions/action_verwaltung.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "dde/dde_anruf_service.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/number_form.h"
#include "testing/fake_dde_transport.h"
#include "testing/fake_message_box.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_program_start.h"
#include "testing/fake_screen_metrics.h"
#include "testing/test_call.h"
#include "testing/test_verzeichnis.h"

using namespace std::string_literals;

namespace {

// Runs ActionVerwaltung against a temporary directory and fakes for the message box, program
// start, DDE transport and window. SetUp points dienste at the fixture's own members. A test that
// needs a file writes it before constructing the holder, because the constructor is what reads it,
// and then checks the holder's fields, the fakes' records or the file's content. The plain
// selection test uses a working copy instead and fills its list directly.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dienste.strDatenDir = strDir;
        dienste.pSettings = &settings;
        dienste.pMessageBox = &box;
        dienste.pProgramStart = &start;
        dienste.pDdeTransport = &transport;
        dienste.fFenster = [this] { return static_cast<MonitorWindow*>(&fenster); };
    }
    std::string Datei() const { return strDir + "Rufwacht.Act"; }

    // The declaration order matters: strDir is made from temp, and settings from strDir, screen
    // and box, so each must stand below what it uses.
    TestTempDir temp;
    std::string strDir = TestVerzeichnis(temp);
    FakeScreenMetrics screen;
    FakeMessageBox box;
    FakeProgramStart start;
    FakeDdeTransport transport;
    FakeMonitorWindow fenster;
    MonitorEinstellungen settings{strDir, screen, box};
    ActionServices dienste;
};

TEST_F(ActionTest, WithoutFileOnlyTheFallback) {
    ActionVerwaltung v(dienste);
    EXPECT_EQ(v.strDatei, Datei());
    ASSERT_EQ(v.aActions.GetCount(), 1u);
    EXPECT_STREQ(v.aActions.Eintrag(0)->szRufNr, "<andere Anrufe>");
    // The header shows the defaults: colour action on and 24 ticks, the rest 0.
    EXPECT_EQ(v.DateiText(), "# 0 0 1 0 24 0\r\n<andere Anrufe>||0\r\n");
    // The call selects entry 0, whose command line is empty, so nothing is started.
    v.HandleCall(TestCall("04411234", "Meier"));
    EXPECT_TRUE(start.aStarted.empty());
    EXPECT_FALSE(DateiExistiert(Datei()));  // nothing written until a dialog says OK
    EXPECT_TRUE(box.aShown.empty());
    EXPECT_EQ(transport.strService, "Rufwacht");  // the DDE service is offered
}

TEST_F(ActionTest, HeaderValues) {
    struct Fall {
        const char* szKopf;
        int16_t nIconAktion;
        uint16_t bUnsichtbar, bFarbAktion, bListboxBlinken;
        int16_t nAnzeigeTicks;
        uint16_t bScrollLockBlinken;
    };
    // A short header sets only the positions it has: "# 1 1" gives the first two values, while
    // colour action stays 1 and the ticks stay 24. A lone "#" is under two characters, so no
    // numbers are read from it.
    const Fall aFaelle[] = {
        {"# 2 1 0 1 40 1", 2, 1, 0, 1, 40, 1},
        {"# 1 1", 1, 1, 1, 0, 24, 0},
        {"#", 0, 0, 1, 0, 24, 0},
        {"# x 1", 0, 1, 1, 0, 24, 0},
        {"123|prog|0", 0, 0, 1, 0, 24, 0},  // an entry as first line is dropped
    };
    for (const Fall& f : aFaelle) {
        // The second line is the only entry in each case. It lands at position 0, and since the
        // list is not empty no fallback is added.
        DateiSchreiben(Datei(), std::string(f.szKopf) + "\r\n0441*|prog|0\r\n");
        ActionVerwaltung v(dienste);
        EXPECT_EQ(v.nIconAktion, f.nIconAktion) << f.szKopf;
        EXPECT_EQ(v.bUnsichtbar, f.bUnsichtbar) << f.szKopf;
        EXPECT_EQ(v.bFarbAktion, f.bFarbAktion) << f.szKopf;
        EXPECT_EQ(v.bListboxBlinken, f.bListboxBlinken) << f.szKopf;
        EXPECT_EQ(v.nAnzeigeTicks, f.nAnzeigeTicks) << f.szKopf;
        EXPECT_EQ(v.bScrollLockBlinken, f.bScrollLockBlinken) << f.szKopf;
        ASSERT_EQ(v.aActions.GetCount(), 1u) << f.szKopf;
        EXPECT_STREQ(v.aActions.Eintrag(0)->szRufNr, "0441*");
    }
}

TEST_F(ActionTest, FileThereAndBack) {
    // Each entry has both bars, so the file counts as new format and loading does not rewrite it.
    // The last pattern is exactly 25 characters, which with the terminator fills szRufNr.
    const std::string strInhalt =
        "# 2 1 0 1 40 1\r\n<andere Anrufe>|*aus $R|0\r\n0441*->5|/usr/bin/x $R|7\r\n"
        "1234567890123456789012345|\xFC|0\r\n";
    DateiSchreiben(Datei(), strInhalt);
    ActionVerwaltung v(dienste);
    ASSERT_EQ(v.aActions.GetCount(), 3u);
    EXPECT_EQ(v.aActions.Eintrag(1)->nDienst, 7);
    EXPECT_STREQ(v.aActions.Eintrag(2)->szRufNr, "1234567890123456789012345");  // 25 kept
    EXPECT_EQ(v.DateiText(), strInhalt);
    v.Save();
    EXPECT_EQ(DateiInhalt(Datei()), strInhalt);
}

TEST_F(ActionTest, OldFormatIsRewritten) {
    // The entry has one bar, which marks the old format; "keine Aktion" has none and is dropped.
    // The input ends its lines with "\n" alone, the rewritten file with "\r\n".
    DateiSchreiben(Datei(), "# 0 0 1 0 24 0\n123|C:\\X.EXE\nkeine Aktion\n");
    ActionVerwaltung v(dienste);
    ASSERT_EQ(v.aActions.GetCount(), 1u);
    EXPECT_STREQ(v.aActions.Eintrag(0)->szRufNr, "123");
    EXPECT_STREQ(v.aActions.Eintrag(0)->szProgramm, "C:\\X.EXE");
    EXPECT_EQ(v.aActions.Eintrag(0)->nDienst, 0);
    ASSERT_EQ(box.aShown.size(), 1u);
    EXPECT_EQ(box.aShown[0].hWndOwner, nullptr);
    EXPECT_EQ(box.aShown[0].strCaption, "Meldung Rufwacht");
    EXPECT_EQ(box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
    // and the "b" of the next word is one.
    EXPECT_EQ(box.aShown[0].strText,
              "Achtung: Die Action-Definition (Rufwacht.Act) ist NICHT abw\xE4"
              "rtskompatibel zur Vorg\xE4ngerversion!\nDie alten Daten werden jetzt \xFC"
              "bernommen und im neuen Format gespeichert.");
    EXPECT_EQ(DateiInhalt(Datei()), "# 0 0 1 0 24 0\r\n123|C:\\X.EXE|0\r\n");
    ActionVerwaltung w(dienste);  // the new format reads without a message
    EXPECT_EQ(box.aShown.size(), 1u);
}

TEST_F(ActionTest, OverlongFieldsAndGarbage) {
    const std::string strLang(300, 'p');
    // The s suffix covers the joined literals and keeps the embedded zero byte; as a plain C
    // string the text would end before its first character.
    DateiSchreiben(Datei(), "# 0 0 1 0 24 0\n" + std::string(40, '9') + "|" + strLang + "|7\n" +
                                "\0\xFF|x\r|70000\n"
                                "a|b|c|d\n"s +
                                std::string(5000, '|') + "\n");
    ActionVerwaltung v(dienste);
    // The four are the overlong line, the one with the zero byte, "a|b|c|d" and the line of bars.
    // Entry 1 is checked only through this count, so what its service 70000 becomes is left open.
    ASSERT_EQ(v.aActions.GetCount(), 4u);
    EXPECT_EQ(std::string(v.aActions.Eintrag(0)->szRufNr), std::string(25, '9'));
    EXPECT_EQ(std::string(v.aActions.Eintrag(0)->szProgramm), std::string(128, 'p'));
    EXPECT_EQ(v.aActions.Eintrag(0)->nDienst, 7);
    // The command line ends at the second bar, so "c|d" goes to the service number and not to the
    // program.
    EXPECT_STREQ(v.aActions.Eintrag(2)->szProgramm, "b");
    // A line of bars still makes an entry, with an empty pattern.
    EXPECT_EQ(v.aActions.Eintrag(3)->szRufNr[0], '\0');
}

TEST_F(ActionTest, Selection) {
    // The working copy already holds the fallback at position 0, so the table's rows land at the
    // positions numbered beside them.
    ActionVerwaltung v;
    const struct {
        const char* szRufNr;
        int16_t nDienst;
    } aEintraege[] = {
        {"->5", 0},       // 1
        {"0441*", 7},     // 2
        {"0441*->3", 0},  // 3
        {"441", 0},       // 4
        {"0441*", 0},     // 5
        {"00301*", 0},    // 6: two zeros dropped on the pattern's side
        {"->6", 1},       // 7
    };
    for (const auto& a : aEintraege) {
        ActionEintrag e{};
        // Copying one character less than the field leaves the last byte of the zeroed entry as
        // terminator.
        std::strncpy(e.szRufNr, a.szRufNr, sizeof e.szRufNr - 1);
        e.nDienst = a.nDienst;
        v.aActions.Anhaengen(e);
    }
    // The zeros are dropped in two steps. Pattern "00301*" becomes "0301*", then "301*" inside
    // Passt. Call "00301234" becomes "0301234", then "301234", and fits; "000301234" still has a
    // zero left after both steps and falls to 0.
    const struct {
        AnrufEintrag anruf;
        uint32_t nErwartet;
    } aFaelle[] = {
        {TestCall("04411234", "Meier", "5"), 1},
        {TestCall("04411234", "Meier", "", 7), 2},
        {TestCall("4411234", "Meier", "", 7), 2},
        {TestCall("04411234", "Meier", "3"), 3},
        {TestCall("0441", "Meier"), 4},  // 441 and 0441 both fit 0441: the first wins
        {TestCall("04411234", "Meier"), 5},
        {TestCall("4411234", "Meier", "4"), 5},
        {TestCall("0301234", "Meier"), 6},
        {TestCall("00301234", "Meier"), 6},
        {TestCall("000301234", "Meier"), 0},  // three zeros are too many
        {TestCall("0891234", "Meier", "6", 1), 7},
        {TestCall("0891234", "Meier", "6", 7), 0},
        {TestCall("0891234", "Meier"), 0},
        {TestCall("", "Meier"), 0},
        {TestCall("<andere Anrufe>", "Meier"), 0},  // entry 0's pattern is never compared
    };
    // The same selection as typed, with the own country 49 and with none.
    const NumberForm land49({"49", ""}), ohneLand({"", "89"});
    // Every row expects the same position under each form, so the pass in international form must
    // not add a match where the one as written found none.
    for (const NumberForm* pForm : {static_cast<const NumberForm*>(nullptr), &land49, &ohneLand}) {
        v.SetNumberForm(pForm);
        for (const auto& f : aFaelle)
            EXPECT_EQ(v.ActionWaehlen(f.anruf), f.nErwartet)
                << f.anruf.szRufNr << " EAZ " << f.anruf.szEAZ << " SI " << f.anruf.nSI << " Land "
                << (pForm ? pForm->Settings().strCountry : "as typed");
    }
}

TEST_F(ActionTest, PatternsAreComparedInTheSettingsNumberForm) {
    DateiSchreiben(Datei(),
                   "# 0 0 1 0 24 0\r\n<andere Anrufe>||0\r\n+43 1*->5||0\r\n"
                   "+49 (0)441 12*||0\r\n089 / 123 45 67||0\r\n");
    ActionVerwaltung v(dienste);  // the settings' form: Land 49
    // Pattern and call are spelled differently, so they meet only in the second pass. The EAZ part
    // is checked there too: the same number with EAZ 3 gets the fallback.
    EXPECT_EQ(v.ActionWaehlen(TestCall("004315055555", "Meier", "5")), 1u);
    EXPECT_EQ(v.ActionWaehlen(TestCall("004315055555", "Meier", "3")), 0u);
    EXPECT_EQ(v.ActionWaehlen(TestCall("04411234", "Meier")), 2u);
    EXPECT_EQ(v.ActionWaehlen(TestCall("+494411299", "Meier")), 2u);
    EXPECT_EQ(v.ActionWaehlen(TestCall("0891234567", "Meier")), 3u);
    EXPECT_EQ(v.ActionWaehlen(TestCall("0049891234567", "Meier")), 3u);
    // The holder keeps a pointer to the settings' form, so the change reaches v without building
    // it anew.
    settings.SetNumberSettings({"49", "89"}, nullptr);  // a local caller in the own area
    EXPECT_EQ(v.ActionWaehlen(TestCall("1234567", "Meier")), 3u);
    // With no country only the pass as written can decide, and "+49 (0)441 12*" does not match
    // "04411234" character by character.
    settings.SetNumberSettings({"", ""}, nullptr);  // no country: compared as typed
    EXPECT_EQ(v.ActionWaehlen(TestCall("04411234", "Meier")), 0u);
}

TEST_F(ActionTest, StartOfTheChosenAction) {
    // Two entries share the pattern "089*"; the first in file order wins, so /bin/zweite must not
    // appear among the starts. Its "x" after $R is dropped from the arguments.
    DateiSchreiben(Datei(),
                   "# 0 0 1 0 24 0\r\n<andere Anrufe>|fallback $R|0\r\n0441*||0\r\n"
                   "030*|*/bin/aus $R|0\r\n089*|/bin/an $R x|0\r\n089*|/bin/zweite|0\r\n"
                   "0711*|/opt/B\xFCro/an $R|0\r\n");
    ActionVerwaltung v(dienste);
    v.HandleCall(TestCall("0891234", "Meier"));
    v.HandleCall(
        TestCall("0711\xE4", "Meier"));  // the file's Windows-1252 reaches the program as UTF-8
    v.HandleCall(
        TestCall("04411234", "Meier"));  // an empty command line starts nothing, no fallback
    v.HandleCall(TestCall("0301234", "Meier"));  // switched off with '*'
    v.HandleCall(TestCall("0201234", "Meier"));  // nothing fits: the fallback
    // Five calls give three starts, recorded in call order.
    EXPECT_EQ(start.aStarted,
              (std::vector<std::vector<std::string>>{{"/bin/an", "0891234"},
                                                     {"/opt/B\xC3\xBCro/an", "0711\xC3\xA4"},
                                                     {"fallback", "0201234"}}));
}

TEST_F(ActionTest, HandleCallPublishesOverDDEFirst) {
    ActionVerwaltung v(dienste);
    // The sink is there only because constructing the holder offered the service, so v has to come
    // first.
    DdeTransportSink& client = *transport.pServiceSink;
    uint32_t dw = client.DdeConnect("Rufnummer");
    ASSERT_EQ(client.DdeAdviseStart(dw, "RufNrName", CF_TEXT), 1);
    v.HandleCall(TestCall("04411234", "Meier"));
    ASSERT_EQ(transport.aAdvised.size(), 1u);
    // The published text includes its terminating zero byte.
    EXPECT_EQ(std::string(transport.aAdvised[0].aData.begin(), transport.aAdvised[0].aData.end()),
              std::string("04411234") + '\0');
}

TEST_F(ActionTest, CopyFromKeepsScrollLock) {
    DateiSchreiben(Datei(), "# 2 1 0 1 40 1\r\n<andere Anrufe>||0\r\n0441*|x|7\r\n");
    ActionVerwaltung v(dienste);
    ActionVerwaltung kopie;
    kopie.CopyFrom(v);
    EXPECT_EQ(kopie.aActions.GetCount(), 2u);
    EXPECT_STREQ(kopie.aActions.Eintrag(1)->szProgramm, "x");
    EXPECT_EQ(kopie.nIconAktion, 2);
    EXPECT_EQ(kopie.bUnsichtbar, 1);
    EXPECT_EQ(kopie.bFarbAktion, 0);
    EXPECT_EQ(kopie.bListboxBlinken, 1);
    EXPECT_EQ(kopie.nAnzeigeTicks, 40);
    // The source has 1 here; the copy keeps its own default of 0.
    EXPECT_EQ(kopie.bScrollLockBlinken, 0);
    EXPECT_FALSE(kopie.pDDEServer);
    // Follows an edit in the dialog: change the copy, then take it back into the main holder.
    kopie.aActions.RemoveAt(1);
    v.CopyFrom(kopie);
    EXPECT_EQ(v.aActions.GetCount(), 1u);
    // Taking the copy back must not carry its 0 over the holder's 1, which is also the last header
    // number in the saved file.
    EXPECT_EQ(v.bScrollLockBlinken, 1);
    // strDatei is empty in the copy, so this writes nothing; the content checked below comes from
    // the next line.
    kopie.Save();  // a working copy has no file
    v.Save();
    EXPECT_EQ(DateiInhalt(Datei()), "# 2 1 0 1 40 1\r\n<andere Anrufe>||0\r\n");
}

TEST_F(ActionTest, FailedSaveLeavesTheOldFileWhole) {
    DateiSchreiben(Datei(), "# 0 0 1 0 24 0\r\n<andere Anrufe>||0\r\n");
    ActionVerwaltung v(dienste);
    // A directory occupies the name of the replacement file, so it cannot be written and the save
    // fails.
    ASSERT_EQ(mkdir((Datei() + ".neu").c_str(), 0700), 0);
    // Makes a successful save visible: the file would then show 99 ticks instead of 24.
    v.nAnzeigeTicks = 99;
    v.Save();
    EXPECT_EQ(DateiInhalt(Datei()), "# 0 0 1 0 24 0\r\n<andere Anrufe>||0\r\n");
}

}  // namespace
