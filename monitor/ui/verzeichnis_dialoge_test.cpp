// SPDX-License-Identifier: GPL-3.0-or-later
// The directory dialogs under Qt's offscreen platform: the call's name
// dialog (template 300) and the whole directory (template 520) with their
// input errors, the list lines, the buttons and the directory they leave.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "monitor/anrufer_namen_ptr_dyna_array.h"
#include "monitor/ui/anruf_bearb_dlg.h"
#include "monitor/ui/ruf_nr_namen_dialog.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zstatic_text.h"
#include "testing/fake_message_box.h"
#include "testing/qt/dialog_test_welt.h"
#include "testing/test_call.h"

namespace {

// Drives the two directory dialogs from inside their own run and checks what they show and what
// they leave behind. A dialog's constructor returns only after the dialog has closed, so a test
// first registers an action, which fills fields, sends commands and ends the dialog. The action
// copies what it sees into locals of the test, and many expectations follow once the dialog is
// gone. The tests of the whole directory share a fixture that owns the entries and the fake
// message box. The layout is checked in child runs of the same program, which get their case
// through the environment.
VerzeichnisEintrag Eintrag(const char* szNummer, const char* szName, int16_t nDienst = 0,
                           uint16_t bAbweisen = 0) {
    // The braces zero every field first. strcpy checks no length, so a number may have at most 21
    // characters and a name at most 26, leaving one byte for the closing null.
    VerzeichnisEintrag e{};
    std::strcpy(e.szNummer, szNummer);
    std::strcpy(e.szName, szName);
    e.nDienst = nDienst;
    e.bAbweisen = bAbweisen;
    return e;
}

// Reads the numbers in the directory's current order, so a call after the dialog has closed shows
// the result of its closing sort.
std::vector<std::string> Nummern(AnruferNamenPtrDynaArray& a) {
    std::vector<std::string> v;
    for (uint32_t i = 0; i < a.GetCount(); ++i) v.push_back(a.Eintrag(i)->szNummer);
    return v;
}

// Copies the lines as strings, so they can still be compared after the dialog and its list box are
// gone.
std::vector<std::string> Zeilen(zListBox& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.GetCount(); ++i) v.push_back(l.GetString(i));
    return v;
}

TEST(AnrufBearbDlg, ShowsTheCallAndTakesTheEditedTextsOnOk) {
    // Qt widgets need an application object, so this comes before the first dialog.
    TestApp();
    struct Fall {
        int16_t nSI;
        const char* szDienst;
    };
    // The service is shown in hexadecimal: 17 is 1 * 16 + 1 and appears as "11". 7 looks the same
    // in both bases, so only the second case tells them apart.
    for (Fall f : {Fall{7, "Dienst: 7"}, Fall{17, "Dienst: 11"}}) {
        AnrufEintrag a = TestCall("0301234", "<Anrufer unbekannt>", "", f.nSI);
        // Set only so that the last expectation can show that OK leaves the record's time alone.
        a.tZeit = 4711;
        std::string strTitel, strDienst, strNummer, strName;
        // Must stand before the dialog below: the constructor runs the dialog, and an action
        // registered after it would come too late.
        BeimOeffnen<AnrufBearbDlg> aktion([&](AnrufBearbDlg& d) {
            strTitel = d.GetTitle();
            strDienst = zStaticText(&d, 145).GetText();
            strNummer = d.EditNummer.GetText();
            strName = d.EditName.GetText();
            // \xFC is a one-byte Latin-1 letter. The same byte is expected in the record, so the
            // text must come back from Qt without turning into two UTF-8 bytes.
            d.EditName.SetText("M\xFCller");
            d.EditNummer.SetText("030123*");
            d.Command(IDOK);
        });
        AnrufBearbDlg dlg(nullptr, a);
        ASSERT_TRUE(aktion.bGetan);
        EXPECT_EQ(strTitel, "Zuordnung Rufnummer zu Name ");
        EXPECT_EQ(strDienst, f.szDienst);
        EXPECT_EQ(strNummer, "0301234");
        EXPECT_EQ(strName, "<Anrufer unbekannt>");
        EXPECT_EQ(dlg.IsAccepted(), 1);
        EXPECT_STREQ(a.szName, "M\xFCller");
        EXPECT_STREQ(a.szRufNr, "030123*");
        EXPECT_EQ(int(a.nSI), f.nSI);
        EXPECT_EQ(int(a.tZeit), 4711);
    }
}

TEST(AnrufBearbDlg, CancelAndEscapeLeaveTheRecord) {
    TestApp();
    // Both ways out are tried: 0 sends the IDCANCEL command, 1 presses the Escape key. Only the
    // name is edited, but both texts are checked.
    for (int bEscape : {0, 1}) {
        AnrufEintrag a = TestCall("0301234", "Alt", "", 1);
        BeimOeffnen<AnrufBearbDlg> aktion([&](AnrufBearbDlg& d) {
            d.EditName.SetText("Neu");
            if (bEscape)
                Taste(d, Qt::Key_Escape);
            else
                d.Command(IDCANCEL);
        });
        AnrufBearbDlg dlg(nullptr, a);
        ASSERT_TRUE(aktion.bGetan);
        EXPECT_EQ(dlg.IsAccepted(), 0);
        EXPECT_STREQ(a.szName, "Alt");
        EXPECT_STREQ(a.szRufNr, "0301234");
    }
}

TEST(AnrufBearbDlg, EditsTakeAtMostTheRecordsFieldLengths) {
    TestApp();
    AnrufEintrag a = TestCall("", "", "", 1);
    size_t nNummer = 0, nName = 0;
    BeimOeffnen<AnrufBearbDlg> aktion([&](AnrufBearbDlg& d) {
        // Narrow characters, so the field's width does not end the input first.
        d.EditNummer.Type("111111111111111111111111111111");
        d.EditName.Type("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
        // The lengths are taken before OK, so they show the limit of the edit fields themselves;
        // the strlen checks below then show that the record receives the texts uncut.
        nNummer = d.EditNummer.GetText().size();
        nName = d.EditName.GetText().size();
        d.Command(IDOK);
    });
    AnrufBearbDlg dlg(nullptr, a);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(nNummer, 21u);
    EXPECT_EQ(nName, 26u);
    EXPECT_EQ(std::strlen(a.szRufNr), 21u);
    EXPECT_EQ(std::strlen(a.szName), 26u);
}

// One input of number and name: the message it gives ("" when accepted)
// and the field then selected.
struct Eingabe {
    const char* szNummer;
    const char* szName;
    const char* szMeldung;
    // Control id of the field, 0 when the input is accepted. The name is 120 in both dialogs, but
    // the number is 110 in the call's dialog and 121 in the directory's.
    int nFeld;
};

TEST(AnrufBearbDlg, RefusesMissingTextsAWildcardBeforeTheEndAndAHeaderMark) {
    TestApp();
    // Some rows fix the order and the limits of the checks. With both texts empty the number is
    // reported first. "1**" fails because its first '*' is not the last character. "12#$" passes
    // because '#' and '$' are refused only at the start. A lone "*" passes as a wildcard with no
    // digits before it.
    const Eingabe aFaelle[] = {
        {"", "Meier", "\nEine Rufnummer mu\xC3\x9F angegeben werden !", 110},
        {"12*4", "Meier", "\nWildcard '*' nur am Ende der RufNr zul\xC3\xA4ssig !", 110},
        {"1**", "Meier", "\nWildcard '*' nur am Ende der RufNr zul\xC3\xA4ssig !", 110},
        {"#12", "Meier", "\nEine Rufnummer darf nicht mit '#' oder '$' beginnen.", 110},
        {"$7", "Meier", "\nEine Rufnummer darf nicht mit '#' oder '$' beginnen.", 110},
        {"12#$", "Meier", "", 0},
        // A '|' would split the data file's line into other fields.
        {"12|7", "Meier", "\nEin Eintrag darf kein '|' enthalten.", 110},
        {"1234", "Meier|7|1", "\nEin Eintrag darf kein '|' enthalten.", 120},
        {"1234", "", "\nEin Name mu\xC3\x9F angegeben werden !", 120},
        {"", "", "\nEine Rufnummer mu\xC3\x9F angegeben werden !", 110},
        {"1234*", "Meier", "", 0},
        {"*", "Meier", "", 0},
    };
    for (const Eingabe& f : aFaelle) {
        SCOPED_TRACE(std::string(f.szNummer) + "|" + f.szName);
        // The record starts with number "1", which no row enters, so an unwanted write shows in
        // the last check.
        AnrufEintrag a = TestCall("1", "x", "", 1);
        std::string strGedruckt;
        int bOffen = 0, nFokus = 0;
        bool bMarkiert = false;
        BeimOeffnen<AnrufBearbDlg> aktion([&](AnrufBearbDlg& d) {
            d.EditNummer.SetText(f.szNummer);
            d.EditName.SetText(f.szName);
            // Clears the selection in both fields, so that a fully marked field afterwards can
            // only come from the error handling.
            d.EditNummer.SetSelection(0, 0);
            d.EditName.SetSelection(0, 0);
            strGedruckt = Gedruckt([&] { d.Command(IDOK); });
            // Read before the IDCANCEL below, which would close the dialog and hide whether the
            // error had kept it open.
            bOffen = d.IsRunning();
            // Only a refused input leaves the dialog open; it then has to be ended here, or its
            // constructor would not return. An accepted input has already closed it with OK.
            if (f.nFeld != 0) {
                nFokus = FokusId(d);
                bMarkiert = GanzMarkiert(f.nFeld == 110 ? d.EditNummer : d.EditName);
                d.Command(IDCANCEL);
            }
        });
        AnrufBearbDlg dlg(nullptr, a);
        ASSERT_TRUE(aktion.bGetan);
        if (f.nFeld == 0) {
            EXPECT_EQ(strGedruckt, "");
            EXPECT_EQ(dlg.IsAccepted(), 1);
            EXPECT_STREQ(a.szRufNr, f.szNummer);
            continue;
        }
        // The caption and the text are printed one after the other. The text's own leading line
        // break therefore follows "Eingabefehler: ".
        EXPECT_EQ(strGedruckt, std::string("Eingabefehler: ") + f.szMeldung + "\n");
        EXPECT_TRUE(bOffen) << "the dialog stays open";
        EXPECT_EQ(nFokus, f.nFeld);
        EXPECT_TRUE(bMarkiert);
        EXPECT_STREQ(a.szRufNr, "1") << "Abbruch after the error changes nothing";
    }
}

TEST(RufNrNamenDialog, ListLinesHaveTheNumberColumnOfTheDisplayMode) {
    struct Fall {
        VerzeichnisEintrag e;
        uint16_t bLarge;
        std::string strZeile;
    };
    // The padding fills the number up to its column: 5 + 23 = 28 characters for the large display,
    // 5 + 16 = 21 and 8 + 13 = 21 for the normal one. A number of 21 digits gets no padding, and
    // the mark follows directly. Without the reject flag the mark is a blank, so two blanks stand
    // before the name.
    const Fall aFaelle[] = {
        {Eintrag("12345", "Meier", 0, 1), 1, "12345" + std::string(23, ' ') + "X Meier"},
        {Eintrag("12345", "Meier", 0, 1), 0, "12345" + std::string(16, ' ') + "X Meier"},
        {Eintrag("0301234*", "Firma", 7, 0), 0, "0301234*" + std::string(13, ' ') + "  Firma"},
        {Eintrag("123456789012345678901", "N", 0, 0), 0, "123456789012345678901  N"},
    };
    for (const Fall& f : aFaelle) EXPECT_EQ(RufNrNamenDialog::ListZeile(f.e, f.bLarge), f.strZeile);
}

// Each test gets a fresh fixture, so the directory and the message box start empty. Both are
// members because the dialog keeps pointers to them while it runs, and the test still reads them
// afterwards.
class RufNrNamenTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }

    // Runs the dialog on the directory with the action; the action ends it.
    void Oeffnen(std::function<void(RufNrNamenDialog&)> fn, uint16_t bLarge = 0) {
        // The action has to exist before the dialog is built, since the next line returns only
        // when the action has ended the dialog.
        BeimOeffnen<RufNrNamenDialog> aktion(std::move(fn));
        RufNrNamenDialog dlg(nullptr, aVerzeichnis, bLarge, &box);
        // A failed ASSERT here leaves only this helper, not the calling test; bAkzeptiert then
        // keeps its old value.
        ASSERT_TRUE(aktion.bGetan);
        bAkzeptiert = dlg.IsAccepted();
    }

    // The entries are chosen so that both sort orders differ from the order of appending. By name
    // they become 0402, 0999, 0301, with the two Meier entries testing the tie; by number,
    // descending, they become 0999, 0402, 0301.
    void DreiEintraege() {
        aVerzeichnis.Anhaengen(Eintrag("0301", "Meier", 0, 0));
        aVerzeichnis.Anhaengen(Eintrag("0402", "Albers", 1, 1));
        aVerzeichnis.Anhaengen(Eintrag("0999", "Meier", 7, 0));
    }

    AnruferNamenPtrDynaArray aVerzeichnis;
    FakeMessageBox box;
    // -1 means that no dialog has finished yet; it differs from both results, 0 and 1.
    int bAkzeptiert = -1;
};

TEST_F(RufNrNamenTest, OpensSortedByNameWithTheLastEntryShownAndClosesByNumber) {
    DreiEintraege();
    std::vector<std::string> aZeilen;
    std::string strTitel, strNummer, strName, strDienst;
    int nAuswahl = -2, bAbweisen = -1, nFokus = 0, bLoeschenFrei = 0, bAendernFrei = 0;
    Oeffnen([&](RufNrNamenDialog& d) {
        strTitel = d.GetTitle();
        aZeilen = Zeilen(d.Liste);
        nAuswahl = d.Liste.GetCurSel();
        strNummer = d.EditNummer.GetText();
        strName = d.EditName.GetText();
        strDienst = d.EditDienst.GetText();
        bAbweisen = d.CheckAbweisen.IsChecked();
        nFokus = FokusId(d);
        bLoeschenFrei = d.BtnLoeschen.IsEnabled();
        bAendernFrei = d.BtnAendern.IsEnabled();
        // Escape does not close it; OK does.
        Taste(d, Qt::Key_Escape);
        EXPECT_TRUE(d.IsRunning());
        // The command is tried as well as the key, because a cancel can reach the dialog either
        // way and neither may end it.
        d.Command(IDCANCEL);
        EXPECT_TRUE(d.IsRunning());
        d.Command(IDOK);
    });
    EXPECT_EQ(strTitel, "Zuordnungen Rufnummer zu Name");
    // Name ascending, one name's numbers descending.
    EXPECT_EQ(aZeilen, (std::vector<std::string>{"0402                 X Albers",
                                                 "0999                   Meier",
                                                 "0301                   Meier"}));
    // Index 2 is the last of three lines, so the fields below must hold 0301 Meier, the last entry
    // by name and not the last one by number.
    EXPECT_EQ(nAuswahl, 2);
    EXPECT_EQ(strNummer, "0301");
    EXPECT_EQ(strName, "Meier");
    EXPECT_EQ(strDienst, "0");
    EXPECT_EQ(bAbweisen, 0);
    // With entries present the focus starts in the list; in an empty directory it starts in the
    // number field, 121.
    EXPECT_EQ(nFokus, 110);
    EXPECT_TRUE(bLoeschenFrei && bAendernFrei);
    EXPECT_EQ(bAkzeptiert, 1);
    EXPECT_EQ(Nummern(aVerzeichnis), (std::vector<std::string>{"0999", "0402", "0301"}));
}

TEST_F(RufNrNamenTest, SelectingALineShowsItsEntry) {
    DreiEintraege();
    std::string strNummer, strName, strDienst;
    int bAbweisen = -1;
    Oeffnen([&](RufNrNamenDialog& d) {
        d.Liste.UserSelect(0);
        strNummer = d.EditNummer.GetText();
        strName = d.EditName.GetText();
        strDienst = d.EditDienst.GetText();
        bAbweisen = d.CheckAbweisen.IsChecked();
        d.Command(IDOK);
    });
    EXPECT_EQ(strNummer, "0402");
    EXPECT_EQ(strName, "Albers");
    EXPECT_EQ(strDienst, "1");
    EXPECT_EQ(bAbweisen, 1);
}

TEST_F(RufNrNamenTest, NewEntriesInAnEmptyDirectoryLeaveChangeAndDeleteDisabled) {
    std::vector<int> aFrei;
    std::string strDienst;
    int nFokus = 0, nAuswahl = -2;
    Oeffnen([&](RufNrNamenDialog& d) {
        nFokus = FokusId(d);
        aFrei = {d.BtnLoeschen.IsEnabled(), d.BtnAendern.IsEnabled()};
        d.EditNummer.SetText("0301*");
        d.EditName.SetText("Berlin");
        d.EditDienst.SetText("07");
        d.CheckAbweisen.Check(1);
        // The first "&Neu" saves service 7 with the reject flag. The second one below uses the
        // same number and name with an empty service and no flag, and must add a second entry and
        // not overwrite the first.
        d.Command(220);
        // The same number once more: not looked for.
        d.EditDienst.SetText("");
        d.CheckAbweisen.Check(0);
        d.Command(220);
        strDienst = d.EditDienst.GetText();
        nAuswahl = d.Liste.GetCurSel();
        aFrei.push_back(d.BtnLoeschen.IsEnabled());
        aFrei.push_back(d.BtnAendern.IsEnabled());
        d.Command(IDOK);
    });
    EXPECT_EQ(nFokus, 121);
    // The first two values are taken before any entry exists, the last two after both were added:
    // adding entries does not enable the buttons during the same run.
    EXPECT_EQ(aFrei, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(nAuswahl, 1);
    // The empty service was read as 0 and written back to the field as "0".
    EXPECT_EQ(strDienst, "0");
    ASSERT_EQ(aVerzeichnis.GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_STREQ(aVerzeichnis.Eintrag(i)->szNummer, "0301*");
        EXPECT_STREQ(aVerzeichnis.Eintrag(i)->szName, "Berlin");
    }
    // Both are "0301*" after the closing sort; the refused one carries 7.
    int16_t aDienst[2] = {aVerzeichnis.Eintrag(0)->nDienst, aVerzeichnis.Eintrag(1)->nDienst};
    uint16_t aAbweisen[2] = {aVerzeichnis.Eintrag(0)->bAbweisen,
                             aVerzeichnis.Eintrag(1)->bAbweisen};
    // The two entries have equal numbers, so the test does not depend on which comes first. The
    // sums 7 + 0 and 1 + 0 show that each value occurs once, and the last check ties service 7 to
    // the refused entry.
    EXPECT_EQ(aDienst[0] + aDienst[1], 7);
    EXPECT_EQ(aAbweisen[0] + aAbweisen[1], 1);
    EXPECT_EQ(aDienst[0] == 7, aAbweisen[0] == 1);
}

TEST_F(RufNrNamenTest, NewShowsTheServiceAsRead) {
    std::string strDienst;
    std::vector<std::string> aZeilen;
    Oeffnen(
        [&](RufNrNamenDialog& d) {
            d.EditNummer.SetText("12345");
            d.EditName.SetText("Meier");
            d.EditDienst.SetText("07");
            d.CheckAbweisen.Check(1);
            d.Command(220);
            strDienst = d.EditDienst.GetText();
            aZeilen = Zeilen(d.Liste);
            d.Command(IDOK);
        },
        1);
    // "07" comes back as "7" because the field is filled again from the stored number, which has
    // no leading zero. The run uses the large display, so the line pads the number to 28
    // characters.
    EXPECT_EQ(strDienst, "7");
    EXPECT_EQ(aZeilen, (std::vector<std::string>{"12345" + std::string(23, ' ') + "X Meier"}));
    ASSERT_EQ(aVerzeichnis.GetCount(), 1u);
    EXPECT_EQ(int(aVerzeichnis.Eintrag(0)->nDienst), 7);
    EXPECT_EQ(int(aVerzeichnis.Eintrag(0)->bAbweisen), 1);
}

TEST_F(RufNrNamenTest, ChangeReplacesTheSelectedEntryAndItsLine) {
    DreiEintraege();
    std::vector<std::string> aZeilen;
    int nAuswahl = -2;
    Oeffnen([&](RufNrNamenDialog& d) {
        d.Liste.UserSelect(1);  // 0999 Meier
        ASSERT_NE(aVerzeichnis.Suche("0999", 7), nullptr);
        d.EditNummer.SetText("0888");
        d.EditName.SetText("Zander");
        d.EditDienst.SetText("");
        d.CheckAbweisen.Check(1);
        d.Command(113);
        // A call meanwhile finds the entry by its new number only.
        EXPECT_EQ(aVerzeichnis.Suche("0999", 7), nullptr);
        // The service was emptied and is now 0, which fits every call, so a search with service 1
        // succeeds where the old entry's 7 would not have fitted.
        ASSERT_NE(aVerzeichnis.Suche("0888", 1), nullptr);
        EXPECT_STREQ(aVerzeichnis.Suche("0888", 1)->szName, "Zander");
        aZeilen = Zeilen(d.Liste);
        nAuswahl = d.Liste.GetCurSel();
        d.Command(IDOK);
    });
    // The changed line keeps index 1, even though Zander belongs after Meier. The list is not
    // sorted again during the run; the directory's order by number is restored only on closing,
    // which puts 0888 first.
    EXPECT_EQ(aZeilen[1], "0888                 X Zander");
    EXPECT_EQ(aZeilen.size(), 3u);
    EXPECT_EQ(nAuswahl, 1);
    EXPECT_EQ(Nummern(aVerzeichnis), (std::vector<std::string>{"0888", "0402", "0301"}));
    const VerzeichnisEintrag& e = *aVerzeichnis.Eintrag(0);
    EXPECT_STREQ(e.szName, "Zander");
    EXPECT_EQ(int(e.nDienst), 0) << "an empty service is every service";
    EXPECT_EQ(int(e.bAbweisen), 1);
}

TEST_F(RufNrNamenTest, ChangeAndNewRefuseBadFieldsAndSelectTheField) {
    DreiEintraege();
    const Eingabe aFaelle[] = {
        {"", "Meier", "\nEine Rufnummer mu\xC3\x9F angegeben werden !", 121},
        {"12*4", "Meier", "\nWildcard '*' nur am Ende der RufNr zul\xC3\xA4ssig !", 121},
        {"#1", "Meier", "\nEine Rufnummer darf nicht mit '#' oder '$' beginnen.", 121},
        {"$1*", "Meier", "\nEine Rufnummer darf nicht mit '#' oder '$' beginnen.", 121},
        {"1234", "", "\nEin Name mu\xC3\x9F angegeben werden !", 120},
        {"12|4", "Meier", "\nEin Eintrag darf kein '|' enthalten.", 121},
        {"1234", "Meier|7|1", "\nEin Eintrag darf kein '|' enthalten.", 120},
    };
    // Trailing letters, a leading blank and a minus sign are each refused; the service must
    // consist of digits alone, or be empty.
    const char* aDienste[] = {"7a", " 7", "-1"};
    Oeffnen([&](RufNrNamenDialog& d) {
        // Enters the three texts and sends them once to "&Ändern " (113) and once to "&Neu" (220),
        // since both must apply the same checks. The selection is cleared each time, so a marked
        // field is the work of the current error and not of the previous one.
        auto Pruefen = [&](const char* szNummer, const char* szName, const char* szDienst,
                           const std::string& strMeldung, zEditLine& rFeld, int nFeld) {
            for (int nBefehl : {113, 220}) {
                SCOPED_TRACE(std::string(szNummer) + "|" + szName + "|" + szDienst + " " +
                             std::to_string(nBefehl));
                d.EditNummer.SetText(szNummer);
                d.EditName.SetText(szName);
                d.EditDienst.SetText(szDienst);
                rFeld.SetSelection(0, 0);
                EXPECT_EQ(Gedruckt([&] { d.Command(nBefehl); }),
                          "Eingabefehler: " + strMeldung + "\n");
                EXPECT_EQ(FokusId(d), nFeld);
                EXPECT_TRUE(GanzMarkiert(rFeld));
                // Still three lines: a refused "&Neu" must not have added one.
                EXPECT_EQ(d.Liste.GetCount(), 3);
            }
        };
        // The service is a valid "1" here, so only the number or the name can cause the error. The
        // next loop does the reverse with a valid number and name.
        for (const Eingabe& f : aFaelle)
            Pruefen(f.szNummer, f.szName, "1", f.szMeldung,
                    f.nFeld == 121 ? d.EditNummer : d.EditName, f.nFeld);
        for (const char* szDienst : aDienste)
            Pruefen("1234", "Meier", szDienst, "\nUng\xC3\xBCltige Dienstangabe !", d.EditDienst,
                    413);
        // "7|1" is also not a number, but the message about '|' wins over the one about the
        // service.
        Pruefen("1234", "Meier", "7|1", "\nEin Eintrag darf kein '|' enthalten.", d.EditDienst,
                413);
        d.Command(IDOK);
    });
    // Every refused command has run by now, and the three numbers are unchanged, including that of
    // the entry selected throughout.
    EXPECT_EQ(Nummern(aVerzeichnis), (std::vector<std::string>{"0999", "0402", "0301"}));
    EXPECT_STREQ(aVerzeichnis.Eintrag(0)->szName, "Meier");
}

TEST_F(RufNrNamenTest, EditsTakeAtMostTheirFieldLengths) {
    std::vector<size_t> aLaengen;
    Oeffnen([&](RufNrNamenDialog& d) {
        d.EditNummer.Type("1234567890123456789012345");
        d.EditName.Type("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
        d.EditDienst.Type("123456");
        aLaengen = {d.EditNummer.GetText().size(), d.EditName.GetText().size(),
                    d.EditDienst.GetText().size()};
        d.Command(IDOK);
    });
    // 21 and 26 characters fill szNummer and szName up to their closing null. Four digits give at
    // most 9999, which fits the 16-bit service.
    EXPECT_EQ(aLaengen, (std::vector<size_t>{21, 26, 4}));
}

TEST_F(RufNrNamenTest, DeleteOnlyOnYesAndTheSelectionStaysOrMovesUp) {
    DreiEintraege();
    // One answer for each expected question, used in this order: two refusals, then three
    // deletions.
    box.QueueAnswer(IDNO);
    box.QueueAnswer(IDCANCEL);
    box.QueueAnswer(IDYES);
    box.QueueAnswer(IDYES);
    box.QueueAnswer(IDYES);
    std::vector<std::vector<std::string>> aSchritte;
    std::vector<int> aAuswahl;
    std::string strNummer;
    Oeffnen([&](RufNrNamenDialog& d) {
        auto Merken = [&] {
            aSchritte.push_back(Zeilen(d.Liste));
            aAuswahl.push_back(d.Liste.GetCurSel());
        };
        // Starts on 0999, the middle line. The first deletion moves 0301 up to index 1; the second
        // removes that last line and selects 0402 at index 0; the third empties the list and the
        // index becomes -1.
        d.Liste.UserSelect(1);
        d.Command(140);  // Nein
        d.Command(140);  // Abbrechen
        Merken();
        d.Command(140);  // Ja: a middle line, the same index stays selected
        Merken();
        strNummer = d.EditNummer.GetText();
        d.Command(140);  // Ja: the last line, the one above is selected
        Merken();
        d.Command(140);  // Ja: empty, no selection, fields unchanged
        Merken();
        strNummer += "|" + d.EditNummer.GetText();
        // With nothing selected, "&Löschen" must not ask; a sixth question would show in the count
        // below. "&Ändern " is then tried in the same state and must not create an entry.
        d.Command(140);  // no selected line: no question
        d.Command(113);
        d.Command(IDOK);
    });
    // ASSERT, because the following lines read element 0 and need it to exist.
    ASSERT_EQ(box.aShown.size(), 5u);
    // The question reaches the box as Latin-1, with one byte for the umlaut, while the printed
    // error messages in the other tests are compared as UTF-8.
    EXPECT_EQ(box.aShown[0].strText, "Diesen Eintrag wirklich l\xF6schen ?");
    EXPECT_EQ(box.aShown[0].strCaption, "Sicherheitsabfrage");
    EXPECT_EQ(box.aShown[0].wStyle, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_NE(box.aShown[0].hWndOwner, nullptr);
    EXPECT_EQ(aSchritte[0].size(), 3u);
    EXPECT_EQ(aSchritte[1], (std::vector<std::string>{"0402                 X Albers",
                                                      "0301                   Meier"}));
    EXPECT_EQ(aSchritte[2], (std::vector<std::string>{"0402                 X Albers"}));
    EXPECT_TRUE(aSchritte[3].empty());
    EXPECT_EQ(aAuswahl, (std::vector<int>{1, 1, 0, -1}));
    // The first number is the entry that moved up after a deletion. The second is the deleted
    // 0402, which stays in the field because no line is left to fill it from.
    EXPECT_EQ(strNummer, "0301|0402");
    EXPECT_EQ(aVerzeichnis.GetCount(), 0u);
}

TEST_F(RufNrNamenTest, HintShowsTheWildcardRule) {
    std::string strGedruckt;
    Oeffnen([&](RufNrNamenDialog& d) {
        strGedruckt = Gedruckt([&] { d.Command(456); });
        d.Command(IDOK);
    });
    // The hint is printed like the input errors and does not go to the fake box, which receives
    // the safety question.
    EXPECT_EQ(strGedruckt,
              "Hinweis zur Rufnummer: \nGeben Sie zum Beispiel als Rufnummer '1234*' an, wird "
              "dieser Name bei allen Anrufen angezeigt, die mit dieser Ziffernfolge beginnen. Das "
              "Zeichen '*' darf nur am Ende stehen.\n");
}

// Names are shown whole and under their heading: in the screen's layout a
// line with the longest number and a name of the full 26 characters fits
// the list box, and the headings start where the number and the name start
// (normal layout at 96 dpi, the large layout at 120 dpi). The dpi is fixed
// when the application starts: a child run checks it.
TEST_F(RufNrNamenTest, LinesWithLongNamesFitTheListInBothLayouts) {
    struct Fall {
        const char* szDpi;
        const char* szLarge;
        const char* szName;
    } aFaelle[] = {{"96", "0", "Abcdefghijklmnopqrstuvwxyz"},
                   {"120", "1", "Abcdefghij-Klmnopqrstuvwxy"}};
    for (const Fall& f : aFaelle) {
        QProcess kind;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt reads this variable when the application starts, so it has to be in the child's
        // environment before the start.
        env.insert("QT_FONT_DPI", f.szDpi);
        // Passes the display flag and the name separated by a blank, for example "0
        // Abcdefghijklmnopqrstuvwxyz". The name itself must contain no blank, because the child
        // reads it with %s.
        env.insert("RUFNR_DPI_KIND", QString("%1 %2").arg(f.szLarge, f.szName));
        kind.setProcessEnvironment(env);
        // Merges the child's error output into its normal output, so that the failure message
        // below shows both.
        kind.setProcessChannelMode(QProcess::MergedChannels);
        // /proc/self/exe is the running test program itself; the filter limits the child to the
        // one test that does the measuring.
        kind.start("/proc/self/exe",
                   {"--gtest_filter=RufNrNamenTest.LinesFitTheListAtTheGivenDpi"});
        ASSERT_TRUE(kind.waitForFinished(30000));
        EXPECT_EQ(kind.exitCode(), 0) << f.szDpi << " dpi:\n" << kind.readAll().toStdString();
    }
}

TEST_F(RufNrNamenTest, LinesFitTheListAtTheGivenDpi) {
    const char* szKind = std::getenv("RUFNR_DPI_KIND");
    // In a normal run of all tests the variable is missing, and the measurement would take place
    // at whatever resolution happens to be set.
    if (!szKind) GTEST_SKIP() << "run by LinesWithLongNamesFitTheListInBothLayouts";
    int bLarge = 0;
    // %31s writes at most 31 characters and the closing null, which is exactly this array's size.
    char szName[32] = "";
    ASSERT_EQ(std::sscanf(szKind, "%d %31s", &bLarge, szName), 2);
    // The widest content a line can have: 21 digits, the "X" of a refused caller and a name of 26
    // characters.
    aVerzeichnis.Anhaengen(Eintrag("012345678901234567890", szName, 0, 1));
    Oeffnen(
        [&](RufNrNamenDialog& d) {
            auto* pListe = qobject_cast<QListWidget*>(d.Liste.Widget());
            ASSERT_NE(pListe, nullptr);
            const std::string strZeile = Zeilen(d.Liste)[0];
            const QFontMetricsF fm(pListe->font());
            EXPECT_LE(fm.horizontalAdvance(QString::fromLatin1(strZeile.c_str())),
                      pListe->viewport()->width() - 4)
                << strZeile;
            // The name's column: after the number's field, the mark and a blank.
            const int nSpalte = bLarge ? 30 : 23;
            // The width of that many 'X' is the name's offset as long as the list's font gives all
            // characters the same width.
            const double rName = d.Liste.TextLeft() + fm.horizontalAdvance(QString(nSpalte, 'X'));
            const QLabel* pNummer = nullptr;
            const QLabel* pName = nullptr;
            for (const QLabel* l : d.Widget()->findChildren<QLabel*>()) {
                if (l->text() == "&Rufnummer") pNummer = l;
                if (l->text() == "Name") pName = l;
            }
            ASSERT_NE(pNummer, nullptr);
            ASSERT_NE(pName, nullptr);
            // One pixel of tolerance, because label positions are whole pixels while text widths
            // can be fractions.
            EXPECT_NEAR(pNummer->x(), d.Liste.TextLeft(), 1);
            EXPECT_NEAR(pName->x(), rName, 1);
            d.Command(IDOK);
        },
        uint16_t(bLarge));
}

}  // namespace
