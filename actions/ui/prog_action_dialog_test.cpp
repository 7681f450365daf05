// SPDX-License-Identifier: GPL-3.0-or-later
// The action definition dialog (template 505) under Qt's offscreen platform:
// its list lines and fields, change, new and delete with their input
// errors, the program picked in the file dialog, the hints, and the holder
// and action file that only OK changes.
#include "actions/ui/prog_action_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "actions/action_verwaltung.h"
#include "monitor/feld_text.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zfile_open_dialog.h"
#include "testing/qt/dialog_test_welt.h"
#include "testing/test_verzeichnis.h"
#include "ui/dialog_vorlagen.h"

namespace {

// Tests the dialog from inside its own run: the constructor returns only once the dialog has
// closed, so a callback armed beforehand works the controls and then ends it. Most tests go
// through Oeffnen, which writes the action file, reads it into a new holder and builds the dialog
// on that holder. The callback copies what it sees into locals, because the dialog is gone when
// Oeffnen returns. The checks after it compare those locals, the holder and the file on disk,
// which shows what got past the working copy.
const char szKopf[] = "# 0 0 1 0 24 0\r\n";
const char szVier[] =
    "# 0 0 1 0 24 0\r\n<andere Anrufe>||0\r\n0301*|prog1 $R|0\r\n->5|prog2|7\r\n0402|prog3|1\r\n";

std::vector<std::string> Zeilen(zListBox& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.GetCount(); ++i) v.push_back(l.GetString(i));
    return v;
}

// Builds the expected line of the normal layout. "<andere Anrufe>" has 15 characters, so 7 fill
// the column to 22 and one more separates it, 8 blanks in all. The pattern must not exceed 22
// characters, since the unsigned subtraction would wrap to a huge count.
std::string Zeile(const std::string& strMuster, const std::string& strProgramm) {
    return strMuster + std::string(22 - strMuster.size(), ' ') + " " + strProgramm;
}

// The fields as they stand: number pattern, command line, service.
std::vector<std::string> Felder(ProgActionDialog& d) {
    return {d.EditNummer.GetText(), d.EditProgramm.GetText(), d.EditDienst.GetText()};
}

class ProgActionTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget, so TestApp() comes first. Pointing
    // the services at the temporary folder makes the holder read and write the same file that
    // Datei() names.
    void SetUp() override {
        TestApp();
        dienste.strDatenDir = strDir;
    }
    // The name is appended without a separator, so strDir has to end in a slash.
    std::string Datei() const { return strDir + "Rufwacht.Act"; }

    // Runs the dialog on a holder read from the file content (none: no file)
    // with the action, which must end it.
    void Oeffnen(const char* szInhalt, std::function<void(ProgActionDialog&)> fn,
                 uint16_t bLarge = 0) {
        // A null content writes nothing and removes nothing. It means "no file" only because each
        // test gets its own temporary folder and passes null before any file is there.
        if (szInhalt != nullptr) DateiSchreiben(Datei(), szInhalt);
        // The holder is built after the file is written, as it has to start from that content.
        // Each call replaces the previous holder, so cases in a loop do not see each other's
        // changes, and pointers into the old holder end here.
        pActions = std::make_unique<ActionVerwaltung>(dienste);
        // Has to exist before the dialog does: the next line does not return until the dialog has
        // closed, so an action armed later would come too late.
        BeimOeffnen<ProgActionDialog> aktion(std::move(fn));
        ProgActionDialog dlg(nullptr, *pActions, bLarge);
        // A failed ASSERT leaves only this function, not the calling test, which then goes on with
        // its start values and the old bAkzeptiert.
        ASSERT_TRUE(aktion.bGetan);
        EXPECT_EQ(dlg.pArbeitsKopie, nullptr) << "the working copy ends with the run";
        bAkzeptiert = dlg.IsAccepted();
    }

    TestTempDir temp;
    // Initialised from temp, so it has to stay declared after it. In the same way dienste stands
    // before pActions, so that the holder is destroyed before the services it was built on.
    std::string strDir = TestVerzeichnis(temp);
    ActionServices dienste;
    std::unique_ptr<ActionVerwaltung> pActions;
    // -1 is neither of the two answers of IsAccepted(), so a run that never finished cannot pass
    // for OK or Cancel.
    int bAkzeptiert = -1;
};

TEST_F(ProgActionTest, OnlyTheFallbackOpensWithDeleteAndNumberDisabled) {
    std::string strTitel;
    std::vector<std::string> aZeilen, aFelder, aTasten;
    // The start values lie outside the real results: -1 already means "no line selected" for the
    // list, hence -2 for the selection.
    int nAuswahl = -2, nFokus = 0, bLoeschen = -1, bNummer = -1;
    Oeffnen(nullptr, [&](ProgActionDialog& d) {
        strTitel = d.GetTitle();
        aZeilen = Zeilen(d.Liste);
        nAuswahl = d.Liste.GetCurSel();
        aFelder = Felder(d);
        nFokus = FokusId(d);
        bLoeschen = d.BtnLoeschen.IsEnabled();
        bNummer = d.EditNummer.IsEnabled();
        // The dialog has members only for the buttons 140 and 220; a temporary zButton on the id
        // reads the caption of the others as well.
        for (int nId : {117, 220, 113, 140, 1, 2, 300, 310, 312})
            aTasten.push_back(zButton(&d, nId).GetText());
        // Its command line and service can still be changed.
        d.EditProgramm.SetText("xterm -e $R");
        // An empty service field is valid input and is stored as 0, which is the last field of the
        // line expected in the file below.
        d.EditDienst.SetText("");
        d.Command(113);
        d.Command(IDOK);
    });
    EXPECT_EQ(strTitel, "Actions definieren: Programm starten, wenn's klingelt ?");
    EXPECT_EQ(aZeilen, (std::vector<std::string>{"<andere Anrufe>        "}));
    EXPECT_EQ(nAuswahl, 0);
    EXPECT_EQ(aFelder, (std::vector<std::string>{"<andere Anrufe>", "", "0"}));
    EXPECT_EQ(nFokus, 120);
    EXPECT_EQ(bLoeschen, 0);
    EXPECT_EQ(bNummer, 0);
    // Captions come back with one byte per character, such as \xC4 for the capital A umlaut,
    // whereas the printed messages in the later tests are UTF-8 with two bytes for an umlaut.
    EXPECT_EQ(aTasten, (std::vector<std::string>{
                           "\xB7\xB7\xB7", "&Neu", "&\xC4ndern ", "&L\xF6schen", "&OK", "&Abbruch",
                           "&Hinweis zur Rufnummernangabe", "Hinweis zur &Programmangabe",
                           "Hinweis f\xFCr &Entwickler"}));
    // There was no file before this run: OK creates it, with the default values in its header
    // line.
    EXPECT_EQ(DateiInhalt(Datei()), std::string(szKopf) + "<andere Anrufe>|xterm -e $R|0\r\n");
}

TEST_F(ProgActionTest, ListLinesPutTheCommandLinesInOneColumn) {
    struct Fall {
        const char* szMuster;
        const char* szProgramm;
        uint16_t bLarge;
        std::string strZeile;
    };
    const std::string strZehn = "0123456789";
    // The column is 29 or 22 wide and one blank follows. Ten digits therefore get 19 + 1 = 20
    // blanks in the large layout and 12 + 1 = 13 in the normal one. A pattern of 25 characters is
    // not cut; it pushes the command line to the right and keeps the single blank. An empty
    // command line leaves the padding at the end of the line.
    const Fall aFaelle[] = {
        {"0123456789", "prog $R", 1, strZehn + std::string(20, ' ') + "prog $R"},
        {"0123456789", "prog $R", 0, strZehn + std::string(13, ' ') + "prog $R"},
        {"1234567890123456789012345", "p", 0, "1234567890123456789012345 p"},
        {"->5", "", 0, "->5" + std::string(20, ' ')},
    };
    for (const Fall& f : aFaelle) {
        ActionEintrag e{};
        FeldSetzen(e.szRufNr, f.szMuster);
        FeldSetzen(e.szProgramm, f.szProgramm);
        EXPECT_EQ(ProgActionDialog::ListZeile(e, f.bLarge), f.strZeile) << f.szMuster;
    }
}

TEST_F(ProgActionTest, OpensOnTheLastEntryAndSelectingShowsEachEntry) {
    std::vector<std::string> aZeilen;
    std::vector<std::vector<std::string>> aGezeigt;
    std::vector<int> aFrei;  // delete and number edit enabled after each selection
    int nAuswahl = -2, nFokus = 0;
    Oeffnen(szVier, [&](ProgActionDialog& d) {
        aZeilen = Zeilen(d.Liste);
        nAuswahl = d.Liste.GetCurSel();
        nFokus = FokusId(d);
        auto merken = [&] {
            aGezeigt.push_back(Felder(d));
            aFrei.push_back(d.BtnLoeschen.IsEnabled());
            aFrei.push_back(d.EditNummer.IsEnabled());
        };
        // Recorded before any selection is made, so this first set shows that opening the dialog
        // fills the fields by itself.
        merken();
        d.Liste.UserSelect(0);
        merken();
        d.Liste.UserSelect(2);
        merken();
        d.Command(IDCANCEL);
    });
    EXPECT_EQ(aZeilen,
              (std::vector<std::string>{Zeile("<andere Anrufe>", ""), Zeile("0301*", "prog1 $R"),
                                        Zeile("->5", "prog2"), Zeile("0402", "prog3")}));
    EXPECT_EQ(nAuswahl, 3);
    EXPECT_EQ(nFokus, 120);
    EXPECT_EQ(aGezeigt,
              (std::vector<std::vector<std::string>>{
                  {"0402", "prog3", "1"}, {"<andere Anrufe>", "", "0"}, {"->5", "prog2", "7"}}));
    EXPECT_EQ(aFrei, (std::vector<int>{1, 1, 0, 0, 1, 1}));
}

TEST_F(ProgActionTest, InputErrorsKeepTheListAndSelectTheFieldInError) {
    // The command, the number and service typed, the message (UTF-8 as
    // printed) and the field then selected with the focus (0: none moved).
    struct Fall {
        uint32_t nBefehl;
        const char* szNummer;
        const char* szDienst;
        const char* szMeldung;
        int nFeld;
    };
    const char szRufNr[] = "\nEine Rufnummer mu\xC3\x9F angegeben werden !";
    const char szDienst[] = "\nUng\xC3\xBCltige Dienstangabe !";
    // With an empty number, New leaves the focus where it was, while Change moves it to the number
    // field. " 7" and "-1" are refused although a usual number conversion would accept them: the
    // service has to consist of digits alone.
    const Fall aFaelle[] = {
        {220, "", "0", szRufNr, 0},         {113, "", "0", szRufNr, 121},
        {220, "1234", "7x", szDienst, 413}, {113, "1234", "7x", szDienst, 413},
        {113, "1234", "-1", szDienst, 413}, {220, "1234", " 7", szDienst, 413},
    };
    for (const Fall& f : aFaelle) {
        SCOPED_TRACE(std::to_string(f.nBefehl) + " '" + f.szNummer + "' '" + f.szDienst + "'");
        std::string strGedruckt;
        std::vector<std::string> aZeilen;
        int bOffen = 0, nFokus = 0;
        bool bMarkiert = false;
        Oeffnen(szVier, [&](ProgActionDialog& d) {
            d.EditNummer.SetText(f.szNummer);
            d.EditDienst.SetText(f.szDienst);
            // Both selections are cleared and the focus is put on a third field, so a marked field
            // that has the focus afterwards can only be the work of the error handling.
            d.EditNummer.SetSelection(0, 0);
            d.EditDienst.SetSelection(0, 0);
            d.EditProgramm.SetFocus();
            strGedruckt = Gedruckt([&] { d.Command(f.nBefehl); });
            bOffen = d.IsRunning();
            aZeilen = Zeilen(d.Liste);
            nFokus = FokusId(d);
            if (f.nFeld != 0)
                bMarkiert = GanzMarkiert(f.nFeld == 121 ? d.EditNummer : d.EditDienst);
            // Closing with OK rather than Cancel is the point here: the working copy is written
            // out, so the unchanged file checked below proves that the refused input did not reach
            // the copy either.
            d.Command(IDOK);
        });
        // The message window prints title, colon, blank and text. The text itself begins with a
        // line break, so the title stands alone on the first line.
        EXPECT_EQ(strGedruckt, std::string("Eingabefehler: ") + f.szMeldung + "\n");
        EXPECT_TRUE(bOffen);
        EXPECT_EQ(aZeilen.size(), 4u);
        EXPECT_EQ(aZeilen[3], Zeile("0402", "prog3"));
        // In the case without a field in error the focus has to be still on 120, where the
        // callback put it before the command.
        EXPECT_EQ(nFokus, f.nFeld != 0 ? f.nFeld : 120);
        if (f.nFeld != 0) {
            EXPECT_TRUE(bMarkiert);
        }
        EXPECT_EQ(DateiInhalt(Datei()), szVier);
    }
}

// A '|' would split the action file's line into other fields.
TEST_F(ProgActionTest, APipeInAnyFieldIsRefusedWithThatFieldSelected) {
    struct Fall {
        const char* szNummer;
        const char* szProgramm;
        const char* szDienst;
        int nFeld;
    };
    // Each case has the '|' in one field only. "7|1" would fail the digit check too, but the
    // message expected below is the one about the '|', so that check has to come before the digit
    // check.
    const Fall aFaelle[] = {
        {"03|01", "prog", "1", 121},
        {"0301", "fax $R|7", "1", 120},
        {"0301", "prog", "7|1", 413},
    };
    for (uint32_t nBefehl : {220u, 113u}) {
        for (const Fall& f : aFaelle) {
            SCOPED_TRACE(std::to_string(nBefehl) + " " + f.szNummer + " " + f.szProgramm + " " +
                         f.szDienst);
            std::string strGedruckt;
            int nFokus = 0;
            bool bMarkiert = false;
            Oeffnen(szVier, [&](ProgActionDialog& d) {
                // With entry 1 selected, a Change that wrongly went through would overwrite
                // "0301*", and a New would add a fifth line; the file comparison after OK catches
                // both.
                d.Liste.UserSelect(1);
                d.EditNummer.SetText(f.szNummer);
                d.EditProgramm.SetText(f.szProgramm);
                d.EditDienst.SetText(f.szDienst);
                zEditLine& rFeld = f.nFeld == 121   ? d.EditNummer
                                   : f.nFeld == 120 ? d.EditProgramm
                                                    : d.EditDienst;
                rFeld.SetSelection(0, 0);
                strGedruckt = Gedruckt([&] { d.Command(nBefehl); });
                nFokus = FokusId(d);
                bMarkiert = GanzMarkiert(rFeld);
                d.Command(IDOK);
            });
            EXPECT_EQ(strGedruckt, "Eingabefehler: \nEin Eintrag darf kein '|' enthalten.\n");
            EXPECT_EQ(nFokus, f.nFeld);
            EXPECT_TRUE(bMarkiert);
            EXPECT_EQ(DateiInhalt(Datei()), szVier);
        }
    }
}

TEST_F(ProgActionTest, NewAndChangeTakeTheFieldsWithTheServiceAsANumber) {
    struct Fall {
        uint32_t nBefehl;
        const char* szDienst;
        int16_t nDienst;
    };
    // Leading zeros are dropped and an empty field counts as 0: "07" becomes 7, "01" becomes 1.
    for (const Fall& f :
         {Fall{220, "07", 7}, Fall{220, "", 0}, Fall{113, "01", 1}, Fall{113, "9999", 9999}}) {
        SCOPED_TRACE(std::to_string(f.nBefehl) + " '" + f.szDienst + "'");
        std::vector<std::string> aZeilen, aFelder;
        int nAuswahl = -2;
        Oeffnen(szVier, [&](ProgActionDialog& d) {
            // Entry 1 is selected for New as well, to show that New appends at the end and leaves
            // the selected entry alone, while Change rewrites that entry in place.
            d.Liste.UserSelect(1);
            d.EditNummer.SetText("->3");
            d.EditProgramm.SetText("fax \"Neue Post\" $R");
            d.EditDienst.SetText(f.szDienst);
            d.Command(f.nBefehl);
            aZeilen = Zeilen(d.Liste);
            nAuswahl = d.Liste.GetCurSel();
            aFelder = Felder(d);
            d.Command(IDOK);
        });
        const std::string strNeu = Zeile("->3", "fax \"Neue Post\" $R");
        // Four entries are read from the file, so the new one has index 4. The reference points
        // into the holder of this pass and is valid until the next Oeffnen replaces it.
        const ActionEintrag& e = *pActions->aActions.Eintrag(f.nBefehl == 220 ? 4 : 1);
        EXPECT_STREQ(e.szRufNr, "->3");
        EXPECT_STREQ(e.szProgramm, "fax \"Neue Post\" $R");
        EXPECT_EQ(e.nDienst, f.nDienst);
        if (f.nBefehl == 220) {
            EXPECT_EQ(aZeilen.size(), 5u);
            EXPECT_EQ(aZeilen[1], Zeile("0301*", "prog1 $R"));
            EXPECT_EQ(aZeilen[4], strNeu);
            EXPECT_EQ(nAuswahl, 4);
            EXPECT_EQ(pActions->aActions.GetCount(), 5u);
            // The fields show the new entry as stored.
            EXPECT_EQ(aFelder, (std::vector<std::string>{"->3", "fax \"Neue Post\" $R",
                                                         std::to_string(f.nDienst)}));
        } else {
            EXPECT_EQ(aZeilen.size(), 4u);
            EXPECT_EQ(aZeilen[1], strNeu);
            EXPECT_EQ(nAuswahl, 1);
        }
    }
}

TEST_F(ProgActionTest, DeleteSelectsTheLineThatMovedUpOrTheOneAbove) {
    struct Fall {
        int nZeile;
        std::vector<std::string> aMuster;  // left in the list
        int nAuswahl;
        std::string strGezeigt;
        int bFrei;  // delete and number edit
    };
    const Fall aFaelle[] = {
        {3, {"<andere Anrufe>", "0301*", "->5"}, 2, "->5", 1},
        {1, {"<andere Anrufe>", "->5", "0402"}, 1, "->5", 1},
    };
    for (const Fall& f : aFaelle) {
        std::vector<std::string> aZeilen;
        int nAuswahl = -2, bLoeschen = -1, bNummer = -1;
        std::string strGezeigt;
        Oeffnen(szVier, [&](ProgActionDialog& d) {
            d.Liste.UserSelect(f.nZeile);
            d.Command(140);
            aZeilen = Zeilen(d.Liste);
            nAuswahl = d.Liste.GetCurSel();
            strGezeigt = d.EditNummer.GetText();
            bLoeschen = d.BtnLoeschen.IsEnabled();
            bNummer = d.EditNummer.IsEnabled();
            d.Command(IDOK);
        });
        std::vector<std::string> aMuster;
        // The patterns are read from the holder after OK, so this checks the list handed over and
        // not just the lines that were on screen.
        for (uint32_t i = 0; i < pActions->aActions.GetCount(); ++i)
            aMuster.push_back(pActions->aActions.Eintrag(i)->szRufNr);
        EXPECT_EQ(aMuster, f.aMuster) << f.nZeile;
        EXPECT_EQ(aZeilen.size(), f.aMuster.size());
        EXPECT_EQ(nAuswahl, f.nAuswahl);
        EXPECT_EQ(strGezeigt, f.strGezeigt);
        EXPECT_EQ(bLoeschen, f.bFrei);
        EXPECT_EQ(bNummer, f.bFrei);
    }
}

TEST_F(ProgActionTest, DeletingDownToTheFallbackDisablesDeleteAndKeepsIt) {
    std::vector<int> aFrei;
    Oeffnen("# 0 0 1 0 24 0\r\n<andere Anrufe>|alt|0\r\n0301|prog|0\r\n", [&](ProgActionDialog& d) {
        d.Command(140);
        aFrei = {d.Liste.GetCurSel(), d.BtnLoeschen.IsEnabled(), d.EditNummer.IsEnabled()};
        // The fallback line is never removed, however the command comes.
        d.Command(140);
        aFrei.push_back(d.Liste.GetCount());
        d.Command(IDOK);
    });
    EXPECT_EQ(aFrei, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(DateiInhalt(Datei()), std::string(szKopf) + "<andere Anrufe>|alt|0\r\n");
}

TEST_F(ProgActionTest, ThePickedProgramGoesToTheSelectedEntryAtOnce) {
    // The answer of the file dialog, whether a line is selected, the
    // command-line field afterwards and entry 3's command line.
    struct Fall {
        std::string strPfad;
        int bGewaehlt;
        int bZeile;
        std::string strFeld;
        std::string strEintrag;
    };
    const std::string strLang = "/opt/" + std::string(124, 'p');  // 129 characters
    const Fall aFaelle[] = {
        {"/usr/bin/fax", 1, 1, "/usr/bin/fax", "/usr/bin/fax"},
        {"/usr/bin/fax", 0, 1, "prog3", "prog3"},
        {"/usr/bin/fax", 1, 0, "/usr/bin/fax", "prog3"},
        // A blank in the path would split the program's name into words.
        {"/home/anna/Meine Programme/fax", 1, 1, "\"/home/anna/Meine Programme/fax\"",
         "\"/home/anna/Meine Programme/fax\""},
        // Paths the command line cannot hold whole are not taken.
        {strLang, 1, 1, "prog3", "prog3"},
        {"/tmp/a|b", 1, 1, "prog3", "prog3"},
    };
    for (const Fall& f : aFaelle) {
        SCOPED_TRACE(f.strPfad);
        std::string strFeld, strZeile3;
        Oeffnen(szVier, [&](ProgActionDialog& d) {
            // Without a selected line there is no entry to take the program; the pick then goes
            // into the field alone and entry 3 keeps "prog3".
            if (!f.bZeile) d.Liste.SetCurSel(-1);
            // Has to be set before command 117, since it supplies the path and the OK or Cancel
            // result for the next run of the file dialog.
            zFileOpenDialog::AnswerNextRun(f.strPfad, f.bGewaehlt);
            d.Command(117);
            strFeld = d.EditProgramm.GetText();
            // Read before OK and without command 113: the pick alone has already updated the list
            // line.
            strZeile3 = d.Liste.GetString(3);
            d.Command(IDOK);
        });
        EXPECT_EQ(strFeld, f.strFeld);
        EXPECT_EQ(pActions->aActions.Eintrag(3)->szProgramm, f.strEintrag);
        EXPECT_EQ(strZeile3, Zeile("0402", f.strEintrag));
    }
    // A path of exactly the command line's 128 characters is taken.
    const std::string strPasst = "/opt/" + std::string(123, 'p');
    Oeffnen(szVier, [&](ProgActionDialog& d) {
        zFileOpenDialog::AnswerNextRun(strPasst, 1);
        d.Command(117);
        d.Command(IDOK);
    });
    EXPECT_EQ(pActions->aActions.Eintrag(3)->szProgramm, strPasst);
}

TEST_F(ProgActionTest, TheFileDialogOffersProgramsAndHandsTheQuotedPathOver) {
    // The kit's own file dialog as the user meets it: owned by this dialog,
    // its title and filters, and the picked file's full path, in double
    // quotes for the blank in it.
    const QString strOrdner =
        QDir(QString::fromStdString(strDir)).absoluteFilePath("Meine Programme");
    ASSERT_TRUE(QDir().mkpath(strOrdner));
    const QString strDatei = strOrdner + "/fax.exe";
    {
        // Creates an empty file, so that the open dialog has an existing file to select and
        // accept.
        QFile f(strDatei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString strTitel;
    QStringList aFilter;
    bool bBesitzer = false;
    std::string strFeld;
    Oeffnen(szVier, [&](ProgActionDialog& d) {
        // Command 117 blocks in the modal file dialog, so the timer is armed first and fires from
        // that dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* pDlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (pDlg == nullptr) return;
            strTitel = pDlg->windowTitle();
            // "fileTypeCombo" is the object name inside Qt's own widget dialog. Should it not be
            // found, the filter list stays empty and the comparison below fails.
            if (auto* pTypen = pDlg->findChild<QComboBox*>("fileTypeCombo"))
                for (int i = 0; i < pTypen->count(); ++i) aFilter << pTypen->itemText(i);
            bBesitzer = pDlg->parentWidget() == d.Widget()->window();
            pDlg->selectFile(strDatei);
            // accept() is protected in QFileDialog, so it is invoked by name through the
            // meta-object system.
            QMetaObject::invokeMethod(pDlg, "accept");
        });
        d.Command(117);
        strFeld = d.EditProgramm.GetText();
        d.Command(IDOK);
    });
    EXPECT_EQ(strTitel,
              QString::fromUtf8("Programm, da\xC3\x9F bei Anruf gestartet wird ausw\xC3\xA4hlen"));
    EXPECT_EQ(aFilter, QStringList({"Programme (*.exe)", "Alle Dateien (*.*)"}));
    EXPECT_TRUE(bBesitzer);
    const std::string strProgramm = '"' + strDatei.toStdString() + '"';
    EXPECT_EQ(strFeld, strProgramm);
    EXPECT_EQ(pActions->aActions.Eintrag(3)->szProgramm, strProgramm);
}

TEST_F(ProgActionTest, OkHandsTheListOverAndCancelDropsIt) {
    // The header values differ from the defaults in szKopf, so the result also shows that editing
    // the list carries the header line over unchanged.
    const char szMitWerten[] =
        "# 2 1 0 1 40 1\r\n<andere Anrufe>||0\r\n0301*|prog1 $R|0\r\n->5|prog2|7\r\n";
    // 0 is no command here: it selects the pass that closes the dialog with the Escape key, which
    // has to behave like Cancel.
    for (uint32_t nEnde : {uint32_t(IDOK), uint32_t(IDCANCEL), uint32_t(0)}) {
        SCOPED_TRACE(nEnde);
        Oeffnen(szMitWerten, [&](ProgActionDialog& d) {
            d.Liste.UserSelect(2);
            // After this delete the selection moves up to "0301*" and the service field shows its
            // 0. The new entry below takes that 0, as only its number and program are typed, and
            // is stored as "0402|prog3|0".
            d.Command(140);
            d.EditNummer.SetText("0402");
            d.EditProgramm.SetText("prog3");
            d.Command(220);
            d.Liste.UserSelect(1);
            d.EditDienst.SetText("1");
            d.Command(113);
            if (nEnde == 0)
                Taste(d, Qt::Key_Escape);
            else
                d.Command(nEnde);
        });
        EXPECT_EQ(bAkzeptiert, nEnde == IDOK ? 1 : 0);
        if (nEnde == IDOK) {
            EXPECT_EQ(
                DateiInhalt(Datei()),
                "# 2 1 0 1 40 1\r\n<andere Anrufe>||0\r\n0301*|prog1 $R|1\r\n0402|prog3|0\r\n");
            // Holder and file have to agree after OK; after Cancel or Escape both have to keep the
            // text from before the run.
            EXPECT_EQ(pActions->DateiText(), DateiInhalt(Datei()));
        } else {
            EXPECT_EQ(DateiInhalt(Datei()), szMitWerten);
            EXPECT_EQ(pActions->DateiText(), szMitWerten);
        }
    }
}

TEST_F(ProgActionTest, HintsShowTheirTextsInTheMessageWindow) {
    struct Fall {
        uint32_t nId;
        std::string strGedruckt;
    };
    // One literal is split between \xBC and "bergeben" because a hex escape takes in every hex
    // digit that follows, and 'b' and 'e' are hex digits.
    const Fall aFaelle[] = {
        {300,
         "Hinweis zur Action-Rufnummer: \nGeben Sie zum Beispiel als Rufnummer '->5' an, wird\ndie "
         "Action bei jedem Anruf an die Endziffer 5 ausgef\xC3\xBChrt.\n"},
        {310,
         "Hinweis zum auszuf\xC3\xBChrenden Programm: \nWenn Sie hinter dem auszuf\xC3\xBChrenden "
         "Programm\nein ' $R' angeben, wird beim Aufruf die Rufnummer\nals Argument mit "
         "\xC3\xBC"
         "bergeben.\n"},
        {312,
         "Hinweis f\xC3\xBCr Windows-Entwickler: Bei jedem Anruf wird eine WM_COMMAND-Message an "
         "ein Fenster mit der Caption 'WachtEventHandler' geschickt, ID 4711 (=wParam), lParam "
         "ist ein far-Zeiger auf einen nullterminierten String mit der Rufnummer.\nIm "
         "Klartext:\nPostMessage( FindWindow( NULL, \"WachtEventHandler\" ), WM_COMMAND, 4711, "
         "(LPARAM) szRufBuffer );\n"},
    };
    std::vector<std::string> aGedruckt;
    Oeffnen(nullptr, [&](ProgActionDialog& d) {
        // All hints are called in one run, which also shows that a hint leaves the dialog open for
        // the next command.
        for (const Fall& f : aFaelle) aGedruckt.push_back(Gedruckt([&] { d.Command(f.nId); }));
        d.Command(IDCANCEL);
    });
    for (size_t i = 0; i < std::size(aFaelle); ++i) EXPECT_EQ(aGedruckt[i], aFaelle[i].strGedruckt);
}

TEST_F(ProgActionTest, OpensCentredOverItsParent) {
    // A parent smaller than the dialog: it lies right of and below the
    // parent's centre by half the excess.
    zDialogFrame eltern(nullptr, DialogVorlage(IDD_MELDUNG));
    eltern.Show(SW_SHOW);
    eltern.MoveWindow(40, 30, 200, 120);
    zRect rcEltern, rc;
    ASSERT_TRUE(eltern.GetWindowRect(rcEltern));
    // Holder and dialog are built here by hand, because Oeffnen passes no parent.
    pActions = std::make_unique<ActionVerwaltung>(dienste);
    BeimOeffnen<ProgActionDialog> aktion([&](ProgActionDialog& d) {
        d.GetWindowRect(rc);
        d.Command(IDCANCEL);
    });
    ProgActionDialog dlg(&eltern, *pActions, 0);
    ASSERT_TRUE(aktion.bGetan);
    // Makes sure the dialog really is the wider one, as the expected offsets below are half of a
    // positive excess.
    EXPECT_GT(rc.Width(), rcEltern.Width());
    EXPECT_EQ(rc.left, rcEltern.left + (rc.Width() - rcEltern.Width()) / 2);
    EXPECT_EQ(rc.top, rcEltern.top + (rc.Height() - rcEltern.Height()) / 2);
}

// The command lines start under "Auszuf\xFChrendes Programm" and the
// numbers under "Rufnummer", in the normal layout at 96 dpi and the large
// one at 120 dpi, and the number's column and the start of a command line
// fit the list. The dpi is fixed when the application starts: a child run
// checks it.
TEST_F(ProgActionTest, ColumnsStartUnderTheirHeadingsInBothLayouts) {
    const char* aFaelle[][2] = {{"96", "0"}, {"120", "1"}};
    for (const auto& f : aFaelle) {
        QProcess kind;
        // setProcessEnvironment replaces the whole environment, so the copy keeps the parent's
        // other settings, the Qt platform among them.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_FONT_DPI", f[0]);
        env.insert("PROG_ACTION_DPI_KIND", f[1]);
        kind.setProcessEnvironment(env);
        kind.setProcessChannelMode(QProcess::MergedChannels);
        // /proc/self/exe is the running test program itself on Linux. The filter has to name the
        // test below exactly, and the variable set above has to match the one read there: a child
        // that skips the test also exits with 0.
        kind.start("/proc/self/exe", {"--gtest_filter=ProgActionTest.ColumnsAtTheGivenDpi"});
        ASSERT_TRUE(kind.waitForFinished(30000));
        EXPECT_EQ(kind.exitCode(), 0) << f[0] << " dpi:\n" << kind.readAll().toStdString();
    }
}

TEST_F(ProgActionTest, ColumnsAtTheGivenDpi) {
    const char* szKind = std::getenv("PROG_ACTION_DPI_KIND");
    // In an ordinary run of all tests the variable is not set and the application has whatever dpi
    // it was started with, so nothing can be checked.
    if (!szKind) GTEST_SKIP() << "run by ColumnsStartUnderTheirHeadingsInBothLayouts";
    const uint16_t bLarge = szKind[0] == '1' ? 1 : 0;
    Oeffnen(
        "# 0 0 1 0 24 0\r\n<andere "
        "Anrufe>||0\r\n0123456789012345678901*|abcdefghijklmnopqrstuvwxyz "
        "weiter|0\r\n",
        [&](ProgActionDialog& d) {
            auto* pListe = qobject_cast<QListWidget*>(d.Liste.Widget());
            ASSERT_NE(pListe, nullptr);
            const QFontMetricsF fm(pListe->font());
            // The column plus its separating blank: 29 + 1 or 22 + 1 characters.
            const int nSpalte = bLarge ? 30 : 23;
            // 26 is the length of the alphabet that begins the command line in the list, so 49
            // characters have to fit in the normal layout and 56 in the large one.
            EXPECT_LE(fm.horizontalAdvance(QString(nSpalte + 26, 'X')), d.Liste.TextRoom());
            const QLabel* pNummer = nullptr;
            const QLabel* pProgramm = nullptr;
            for (const QLabel* l : d.Widget()->findChildren<QLabel*>()) {
                if (l->text() == "&Rufnummer") pNummer = l;
                if (l->text() == QString::fromUtf8("Auszuf\u00fchrendes Programm")) pProgramm = l;
            }
            ASSERT_NE(pNummer, nullptr);
            ASSERT_NE(pProgramm, nullptr);
            // One pixel of tolerance, since label positions are whole pixels while the font's
            // advance is fractional.
            EXPECT_NEAR(pNummer->x(), d.Liste.TextLeft(), 1);
            EXPECT_NEAR(pProgramm->x(),
                        d.Liste.TextLeft() + fm.horizontalAdvance(QString(nSpalte, 'X')), 1);
            d.Command(IDCANCEL);
        },
        bLarge);
}

}  // namespace
