// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog over the whole caller directory.
#include "monitor/ui/ruf_nr_namen_dialog.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "monitor/anrufer_namen_ptr_dyna_array.h"
#include "monitor/ui/eingabe_pruefung.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "platform/api/win_constants.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/qt/zfont.h"
#include "platform/qt/zmessage_box.h"
#include "platform/qt/zstatic_text.h"
#include "ui/meldung_cls.h"

namespace {

// Shows the caller directory as a list and lets the user change, delete and add entries, which
// takes effect in the directory at once. Row n of the list stands for entry n of the directory,
// and each command changes both sides alike to keep it so. The constructor sorts the directory for
// display, fills the list, runs the dialog and sorts back by number afterwards. A selection copies
// the entry into the fields; Ändern and Neu check the fields with ValidateEntryFields before
// FelderNach reads them.
constexpr int16_t nOffsetNummer = offsetof(VerzeichnisEintrag, szNummer);
constexpr int16_t nOffsetName = offsetof(VerzeichnisEintrag, szName);

const char szHinweis[] =
    "\nGeben Sie zum Beispiel als Rufnummer '1234*' an, wird dieser Name bei allen Anrufen "
    "angezeigt, die mit dieser Ziffernfolge beginnen. Das Zeichen '*' darf nur am Ende stehen.";

// The box used when the caller passes none; it is built on first use and shared by later dialogs.
zMessageBox& KitBox() {
    static zMessageBox box;
    return box;
}

}  // namespace

// The directory is kept by pointer, not copied, so it has to outlive the dialog.
RufNrNamenDialog::RufNrNamenDialog(zWindow* pParent, AnruferNamenPtrDynaArray& rVerzeichnis,
                                   uint16_t bLarge, MessageBoxService* pMessageBox)
    : StdDlg(pParent, MonitorVorlage(IDD_RUFNR_NAMEN)),
      bLargeMode(bLarge),
      Liste(this, 110),
      EditName(this, 120),
      EditNummer(this, 121),
      EditDienst(this, 413),
      CheckAbweisen(this, 724),
      BtnLoeschen(this, 140),
      BtnAendern(this, 113),
      BtnNeu(this, 220),
      pVerzeichnis(&rVerzeichnis),
      pBox(pMessageBox != nullptr ? pMessageBox : &KitBox()) {
    Liste.SetNotifyHandler(LBN_SELCHANGE, [this] { ShowSelectedEntry(); });

    // Courier 9 points high and 5 points wide at the screen's resolution,
    // narrower where a whole line (number, refusal mark, name) would not
    // fit the list; the headings stand over the columns of that font.
    QtScreenMetrics metrics;
    // 90 tenths of a point at 720 tenths to the inch: at 96 dots per inch this gives 96 * 90 / 720
    // = 12 pixels.
    const int nHoehe = metrics.GetDeviceCaps(LOGPIXELSY) * 90 / 720;
    // The length of a full line from ListZeile: 21 + 1 + 1 + 26 = 49 characters, or 28 + 1 + 1 +
    // 26 = 56 in large mode. It has to follow the formats there.
    const int nZeichen = bLargeMode == 1 ? 56 : 49;
    // The column where the name begins, after number, mark and space: 21 + 1 + 1 = 23, or 28 + 1 +
    // 1 = 30.
    const int nSpalteName = bLargeMode == 1 ? 30 : 23;
    // At 96 dots per inch the wish is 96 * 50 / 720 = 6 pixels. A list with room for 245 pixels
    // allows 245 / 49 = 5, so 5 is taken. The lower limit of 1 keeps the width from becoming 0 in
    // a very narrow list.
    const int nBreite = std::max(
        1, std::min(metrics.GetDeviceCaps(LOGPIXELSX) * 50 / 720, Liste.TextRoom() / nZeichen));
    Liste.SetFont(zFont::FromPixels("Courier", nHoehe, nBreite, 400));
    Liste.Invalidate();
    zStaticText(this, 112).MoveLeftTo(Liste.TextLeft());
    zStaticText(this, 111).MoveLeftTo(Liste.TextLeft() + nSpalteName * nBreite);

    // Shown by name, and entries of one name by number, descending.
    pVerzeichnis->Sort(2, 0, nOffsetName, 0, 1, nOffsetNummer, 0);
    for (uint32_t i = 0; i < pVerzeichnis->GetCount(); ++i)
        Liste.AddString(ListZeile(*pVerzeichnis->Eintrag(i), bLargeMode).c_str());

    EditNummer.LimitText(21);
    EditName.LimitText(26);
    // Four digits give at most 9999, which fits the int16_t of nDienst.
    EditDienst.LimitText(4);

    if (pVerzeichnis->GetCount() != 0) {
        Liste.SetCurSel(int(pVerzeichnis->GetCount()) - 1);
        ShowSelectedEntry();
        Liste.SetFocus();
    } else {
        // With an empty directory there is no entry that these two buttons could work on.
        BtnLoeschen.Enable(0);
        BtnAendern.Enable(0);
        EditNummer.SetFocus();
    }

    Ausfuehren();

    // Back in the order in which calls look their number up.
    Liste.SetNotifyHandler(LBN_SELCHANGE, nullptr);
    pVerzeichnis->Sort(1, 1, nOffsetNummer, 0);
}

// The precision cuts the number at 21 characters and the width pads it, to 28 in large mode, so
// that mark and name line up. The longest line has 56 characters and fits the buffer.
std::string RufNrNamenDialog::ListZeile(const VerzeichnisEintrag& e, uint16_t bLarge) {
    char szZeile[80];
    std::snprintf(szZeile, sizeof szZeile, bLarge == 1 ? "%-28.21s%s %.26s" : "%-21.21s%s %.26s",
                  e.szNummer, e.bAbweisen ? "X" : " ", e.szName);
    return szZeile;
}

int RufNrNamenDialog::ShowSelectedEntry() {
    const int nZeile = Liste.GetCurSel();
    if (nZeile == LB_ERR) return 1;
    const VerzeichnisEintrag* e = pVerzeichnis->Eintrag(uint32_t(nZeile));
    if (e == nullptr) return 1;
    char sz[sizeof e->szName];
    std::snprintf(sz, sizeof sz, "%.21s", e->szNummer);
    EditNummer.SetText(sz);
    std::snprintf(sz, sizeof sz, "%.26s", e->szName);
    EditName.SetText(sz);
    CheckAbweisen.Check(e->bAbweisen != 0);
    // Without a width the 0 flag pads nothing: service 7 appears as "7" and service 0 as "0".
    std::snprintf(sz, sizeof sz, "%0d", int(e->nDienst));
    EditDienst.SetText(sz);
    return 1;
}

// Stops at the first field that fails and passes on the result of EingabeAblehnen, which the
// callers take as a refusal when it is 0. An empty service passes, since the digit loop then has
// nothing to check.
int RufNrNamenDialog::ValidateEntryFields() {
    const std::string strNummer = EditNummer.GetText();
    const std::string strName = EditName.GetText();
    const std::string strDienst = EditDienst.GetText();
    if (strNummer.empty()) return EingabeAblehnen(this, EditNummer, szRufNrFehlt);
    if (HatStrich(strNummer)) return EingabeAblehnen(this, EditNummer, szStrichFalsch);
    if (WildcardNichtAmEnde(strNummer)) return EingabeAblehnen(this, EditNummer, szWildcardFalsch);
    if (NummerAnfangFalsch(strNummer))
        return EingabeAblehnen(this, EditNummer, szRufNrAnfangFalsch);
    if (strName.empty()) return EingabeAblehnen(this, EditName, szNameFehlt);
    if (HatStrich(strName)) return EingabeAblehnen(this, EditName, szStrichFalsch);
    if (HatStrich(strDienst)) return EingabeAblehnen(this, EditDienst, szStrichFalsch);
    for (char c : strDienst)
        if (c < '0' || c > '9') return EingabeAblehnen(this, EditDienst, szDienstFalsch);
    return 1;
}

void RufNrNamenDialog::FelderNach(VerzeichnisEintrag& e) {
    TextUebernehmen(e.szNummer, EditNummer.GetText());
    TextUebernehmen(e.szName, EditName.GetText());
    // Only digits passed the check, at most four of them: an empty text is 0.
    e.nDienst = int16_t(std::atoi(EditDienst.GetText().c_str()));
    e.bAbweisen = CheckAbweisen.IsChecked() ? 1 : 0;
}

void RufNrNamenDialog::OnOtherCommand(uint32_t nId) {
    switch (nId) {
        case 113: {
            const int nZeile = Liste.GetCurSel();
            if (nZeile == LB_ERR) return;
            VerzeichnisEintrag* e = pVerzeichnis->Eintrag(uint32_t(nZeile));
            if (e == nullptr || !ValidateEntryFields()) return;
            // The fields go into a copy, which keeps whatever members FelderNach does not set, and
            // the directory gets the finished entry through Replace. The new line is then read
            // through e again, so this relies on Replace changing the entry in its place. Nothing
            // is sorted here, even after a new name, so row and index still match.
            VerzeichnisEintrag neu = *e;
            FelderNach(neu);
            pVerzeichnis->Replace(uint32_t(nZeile), neu);
            Liste.DeleteString(nZeile);
            Liste.InsertString(nZeile, ListZeile(*e, bLargeMode).c_str());
            Liste.SetCurSel(nZeile);
            return;
        }
        case 140: {
            int nZeile = Liste.GetCurSel();
            if (nZeile == LB_ERR) return;
            if (pBox->MessageBox(static_cast<zWindow*>(this),
                                 "Diesen Eintrag wirklich l\xF6schen ?", "Sicherheitsabfrage",
                                 MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
                return;
            Liste.DeleteString(nZeile);
            pVerzeichnis->RemoveAt(uint32_t(nZeile));
            // After the last row is deleted the one before it is selected: with three rows,
            // deleting row 2 leaves a count of 2, so the selection goes to 1. Deleting the sole
            // row gives -1, which selects nothing.
            if (nZeile == Liste.GetCount()) --nZeile;
            Liste.SetCurSel(nZeile);
            ShowSelectedEntry();
            return;
        }
        case 220: {
            if (!ValidateEntryFields()) return;
            VerzeichnisEintrag e;
            std::memset(&e, 0, sizeof e);
            FelderNach(e);
            const int nZeile = Liste.AddString(ListZeile(e, bLargeMode).c_str());
            Liste.SetCurSel(nZeile);
            // The entry goes to the end of the directory as its line went to the end of the list,
            // so both have the same index until the constructor sorts again.
            pVerzeichnis->Anhaengen(e);
            ShowSelectedEntry();
            return;
        }
        case 456:
            ShowMeldung(this, szHinweis, "Hinweis zur Rufnummer");
            return;
        default:
            return;
    }
}
