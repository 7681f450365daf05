// SPDX-License-Identifier: GPL-3.0-or-later
// The action definition dialog.
#include "actions/ui/prog_action_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "actions/action_verwaltung.h"
#include "actions/ui/action_templates.h"
#include "monitor/feld_text.h"
#include "platform/api/win_constants.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/qt/zfile_open_dialog.h"
#include "platform/qt/zfont.h"
#include "platform/qt/zstatic_text.h"
#include "ui/dialog_vorlagen.h"
#include "ui/meldung_cls.h"

namespace {

const char szEingabefehler[] = "Eingabefehler";
const char szRufNrFehlt[] = "\nEine Rufnummer mu\xDF angegeben werden !";
const char szDienstFalsch[] = "\nUng\xFCltige Dienstangabe !";
const char szStrichFalsch[] = "\nEin Eintrag darf kein '|' enthalten.";

const char szHinweisRufNr[] =
    "\nGeben Sie zum Beispiel als Rufnummer '->5' an, wird\ndie Action bei jedem Anruf an die "
    "Endziffer 5 ausgef\xFChrt.";
const char szHinweisRufNrTitel[] = "Hinweis zur Action-Rufnummer";
// The literal is split after \xFC because the following b is a hex digit and would be drawn into
// the escape.
const char szHinweisProgramm[] =
    "\nWenn Sie hinter dem auszuf\xFChrenden Programm\nein ' $R' angeben, wird beim Aufruf die "
    "Rufnummer\nals Argument mit \xFC"
    "bergeben.";
const char szHinweisProgrammTitel[] = "Hinweis zum auszuf\xFChrenden Programm";
const char szHinweisEntwickler[] =
    "Bei jedem Anruf wird eine WM_COMMAND-Message an ein Fenster mit der Caption "
    "'WachtEventHandler' geschickt, ID 4711 (=wParam), lParam ist ein far-Zeiger auf einen "
    "nullterminierten String mit der Rufnummer.\nIm Klartext:\nPostMessage( FindWindow( NULL, "
    "\"WachtEventHandler\" ), WM_COMMAND, 4711, (LPARAM) szRufBuffer );";
const char szHinweisEntwicklerTitel[] = "Hinweis f\xFCr Windows-Entwickler";

constexpr int nPfadRaum = 255;

// The command line that starts the picked program: the path, in double
// quotes when it holds a blank, so that the action's word splitting keeps it
// one word. Empty when the path cannot stand in the command line whole: too
// long for it, or with a byte the action file or the splitting would take
// apart.
std::string ProgrammAusPfad(const std::string& strPfad) {
    bool bLeer = false;
    for (char c : strPfad) {
        // The path "/tmp/a|b" is refused here, as '|' separates the fields in the action file. A
        // quote inside the path would end the quoting added below.
        if (IstFeldEnde(c) || c == '"') return {};
        if (c == ' ' || c == '\t') bLeer = true;
    }
    const std::string str = bLeer ? '"' + strPfad + '"' : strPfad;
    // Measured after quoting, so a path with a blank has two characters less room than one
    // without.
    return str.size() <= size_t(nProgrammLaenge) ? str : std::string();
}

}  // namespace

const char ProgActionDialog::szDateiTitel[] =
    "Programm, da\xDF bei Anruf gestartet wird ausw\xE4hlen";

ProgActionDialog::ProgActionDialog(zWindow* pParent, ActionVerwaltung& rActions, uint16_t bLarge)
    : zDialogFrame(pParent, DialogVorlage(ActionVorlage(IDD_PROG_ACTION))),
      bLargeMode(bLarge),
      Liste(this, 110),
      EditProgramm(this, 120),
      EditNummer(this, 121),
      EditDienst(this, 413),
      BtnLoeschen(this, 140),
      BtnNeu(this, 220),
      pArbeitsKopie(new ActionVerwaltung()),
      pActions(&rActions) {
    pArbeitsKopie->CopyFrom(*pActions);
    Liste.SetNotifyHandler(LBN_SELCHANGE, [this] { SelectionChanged(); });

    // Courier 9 points high and 5 points wide at the screen's resolution, so
    // that the command lines stand in one column; narrower where the
    // numbers' whole column and the first 26 characters of a command line
    // would not fit the list. The headings stand over the columns.
    QtScreenMetrics metrics;
    const int nHoehe = metrics.GetDeviceCaps(LOGPIXELSY) * 90 / 720;
    const int nSpalteProgramm = bLargeMode ? 30 : 23;
    const int nZeichen = nSpalteProgramm + 26;
    const int nBreite = std::max(
        1, std::min(metrics.GetDeviceCaps(LOGPIXELSX) * 50 / 720, Liste.TextRoom() / nZeichen));
    Liste.SetFont(zFont::FromPixels("Courier", nHoehe, nBreite, 400));
    Liste.Invalidate();
    zStaticText(this, 112).MoveLeftTo(Liste.TextLeft());
    zStaticText(this, 111).MoveLeftTo(Liste.TextLeft() + nSpalteProgramm * nBreite);

    ActionEintragPtrDynaArray& aListe = pArbeitsKopie->aActions;
    for (uint32_t i = 0; i < aListe.GetCount(); ++i)
        Liste.AddString(ListZeile(*aListe.Eintrag(i), bLargeMode).c_str());

    EditNummer.LimitText(nMusterLaenge);
    EditProgramm.LimitText(nProgrammLaenge);
    EditDienst.LimitText(4);

    if (aListe.GetCount() != 0) {
        Liste.SetCurSel(int(aListe.GetCount()) - 1);
        FelderZeigen(*aListe.Eintrag(aListe.GetCount() - 1));
    }
    EditProgramm.SetFocus();
    if (aListe.GetCount() <= 1) {
        BtnLoeschen.Enable(0);
        EditNummer.Enable(0);
    }

    CenterWindow();
    Show(SW_SHOW);
    RunModal();

    Liste.SetNotifyHandler(LBN_SELCHANGE, nullptr);
    delete pArbeitsKopie;
    pArbeitsKopie = nullptr;
}

ProgActionDialog::~ProgActionDialog() {
    delete pArbeitsKopie;
}

std::string ProgActionDialog::ListZeile(const ActionEintrag& e, uint16_t bLarge) {
    char szZeile[200];
    // The width pads and the precision cuts: a pattern of 23 to 25 characters overruns the narrow
    // column and moves its command line to the right. The longest line, 29 + 1 + 131 characters,
    // fits the buffer.
    std::snprintf(szZeile, sizeof szZeile, bLarge ? "%-29.25s %.131s" : "%-22.25s %.131s",
                  e.szRufNr, e.szProgramm);
    return szZeile;
}

void ProgActionDialog::FelderZeigen(const ActionEintrag& e) {
    EditNummer.SetText(std::string(FeldText(e.szRufNr)).c_str());
    EditProgramm.SetText(std::string(FeldText(e.szProgramm)).c_str());
    char sz[8];
    // The number is shown without leading zeros, so a service typed as '07' comes back as 7.
    std::snprintf(sz, sizeof sz, "%0d", int(e.nDienst));
    EditDienst.SetText(sz);
}

void ProgActionDialog::SelectionChanged() {
    const int nZeile = Liste.GetCurSel();
    if (nZeile == LB_ERR || pArbeitsKopie == nullptr) return;
    const ActionEintrag* e = pArbeitsKopie->aActions.Eintrag(uint32_t(nZeile));
    if (e == nullptr) return;
    FelderZeigen(*e);
    // The fallback entry "<andere Anrufe>" keeps its pattern and its place.
    BtnLoeschen.Enable(nZeile != 0);
    EditNummer.Enable(nZeile != 0);
}

int ProgActionDialog::StrichPruefen() {
    // The action file separates number, program and service by '|'.
    for (zEditLine* pFeld : {&EditNummer, &EditProgramm, &EditDienst}) {
        if (pFeld->GetText().find('|') == std::string::npos) continue;
        ShowMeldung(this, szStrichFalsch, szEingabefehler);
        pFeld->SetSelection(0, 99);
        pFeld->SetFocus();
        return 0;
    }
    return 1;
}

int ProgActionDialog::DienstPruefen() {
    // An empty field passes, as the loop then finds nothing to refuse; a sign or a blank is
    // refused like a letter.
    for (char c : EditDienst.GetText()) {
        if (c < '0' || c > '9') {
            ShowMeldung(this, szDienstFalsch, szEingabefehler);
            EditDienst.SetSelection(0, 99);
            EditDienst.SetFocus();
            return 0;
        }
    }
    return 1;
}

void ProgActionDialog::FelderNach(ActionEintrag& e) {
    FeldSetzen(e.szRufNr, nMusterLaenge + 1, EditNummer.GetText());
    FeldSetzen(e.szProgramm, nProgrammLaenge + 1, EditProgramm.GetText());
    // Only digits passed the check: '07' is 7, an empty field 0.
    int16_t nDienst = 0;
    ZahlLesen(EditDienst.GetText(), nDienst);
    e.nDienst = nDienst;
}

void ProgActionDialog::Aendern() {
    const int nZeile = Liste.GetCurSel();
    if (nZeile == LB_ERR) return;
    ActionEintrag* e = pArbeitsKopie->aActions.Eintrag(uint32_t(nZeile));
    if (e == nullptr) return;
    if (EditNummer.GetText().empty()) {
        ShowMeldung(this, szRufNrFehlt, szEingabefehler);
        EditNummer.SetSelection(0, 99);
        EditNummer.SetFocus();
        return;
    }
    if (!StrichPruefen() || !DienstPruefen()) return;
    FelderNach(*e);
    Liste.DeleteString(nZeile);
    Liste.InsertString(nZeile, ListZeile(*e, bLargeMode).c_str());
    Liste.SetCurSel(nZeile);
}

void ProgActionDialog::Neu() {
    if (EditNummer.GetText().empty()) {
        ShowMeldung(this, szRufNrFehlt, szEingabefehler);
        return;
    }
    if (!StrichPruefen() || !DienstPruefen()) return;
    ActionEintrag e;
    std::memset(&e, 0, sizeof e);
    FelderNach(e);
    const int nZeile = Liste.AddString(ListZeile(e, bLargeMode).c_str());
    Liste.SetCurSel(nZeile);
    pArbeitsKopie->aActions.Anhaengen(e);
    SelectionChanged();
}

void ProgActionDialog::Loeschen() {
    int nZeile = Liste.GetCurSel();
    // Line 0 is the fallback entry every action list begins with.
    if (nZeile == LB_ERR || nZeile == 0) return;
    Liste.DeleteString(nZeile);
    pArbeitsKopie->aActions.RemoveAt(uint32_t(nZeile));
    // Deleting row 3 of four leaves three rows, so 3 equals the count and row 2 is selected.
    // Deleting row 1 keeps 1, now the line that moved up. Row 0 stays, so a line to select
    // remains.
    if (nZeile == Liste.GetCount()) --nZeile;
    Liste.SetCurSel(nZeile);
    SelectionChanged();
}

void ProgActionDialog::ProgrammWaehlen() {
    zFileOpenDialog dlg(this, szDateiTitel,
                        {{"Programme (*.exe)", "*.exe"}, {"Alle Dateien (*.*)", "*.*"}});
    if (!dlg.Run(nPfadRaum)) return;
    const std::string strProgramm = ProgrammAusPfad(dlg.GetPath());
    if (strProgramm.empty()) return;
    EditProgramm.SetText(strProgramm.c_str());
    // Stores the picked program through Aendern, together with the number and service fields.
    // Without a selected line, or after an input error there, the path stands in the field but not
    // in the entry.
    SendCommand(113);
}

int ProgActionDialog::Command(uint32_t nId) {
    // Without a working copy there is no list to edit, so commands outside the run go to the base
    // class.
    if (pArbeitsKopie == nullptr) return zDialogFrame::Command(nId);
    switch (nId) {
        case 113:
            Aendern();
            return 1;
        case 220:
            Neu();
            return 1;
        case 140:
            Loeschen();
            return 1;
        case 117:
            ProgrammWaehlen();
            return 1;
        case 300:
            ShowMeldung(this, szHinweisRufNr, szHinweisRufNrTitel);
            return 1;
        case 310:
            ShowMeldung(this, szHinweisProgramm, szHinweisProgrammTitel);
            return 1;
        case 312:
            ShowMeldung(this, szHinweisEntwickler, szHinweisEntwicklerTitel);
            return 1;
        case IDOK:
            // The holder must have the list before Save, which writes the holder's own state and
            // not the copy.
            pActions->CopyFrom(*pArbeitsKopie);
            pActions->Save();
            bAccepted = 1;
            EndDialog(IDOK);
            return 1;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return 1;
        default:
            return zDialogFrame::Command(nId);
    }
}
