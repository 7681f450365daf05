// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that names the caller of a list line.
#include "monitor/ui/anruf_bearb_dlg.h"

#include <cstdio>

#include "monitor/caller_place.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/eingabe_pruefung.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "platform/qt/zstatic_text.h"

namespace {

// Without settings the place is empty, and an empty place also selects the template that has no
// line for it.
std::string Place(const AnrufEintrag& anruf) {
    return pSettings ? PlaceOfUnknownCaller(anruf, pSettings->GetNumberForm()) : std::string();
}

}  // namespace

// The place is looked up before the base class is built because it decides which template StdDlg
// receives; in the constructor body it would be too late.
AnrufBearbDlg::AnrufBearbDlg(zWindow* pParent, AnrufEintrag& rAnruf)
    : AnrufBearbDlg(pParent, rAnruf, Place(rAnruf)) {}

AnrufBearbDlg::AnrufBearbDlg(zWindow* pParent, AnrufEintrag& rAnruf, const std::string& strPlace)
    : StdDlg(pParent, MonitorVorlage(strPlace.empty() ? IDD_ANRUF_BEARB : IDD_CALL_NAME_PLACE)),
      EditName(this, 120),
      EditNummer(this, 110) {
    // One less than the array's size, so that the edited number and its closing zero fit into the
    // record.
    EditNummer.LimitText(int(sizeof rAnruf.szRufNr) - 1);
    EditNummer.SetText(rAnruf.szRufNr);
    EditName.LimitText(int(sizeof rAnruf.szName) - 1);
    EditName.SetText(rAnruf.szName);

    // The service as a 16-bit value in hexadecimal: SI 17 shows "Dienst: 11".
    char szDienst[20];
    std::snprintf(szDienst, sizeof szDienst, "Dienst: %0X", unsigned(uint16_t(rAnruf.nSI)));
    zStaticText(this, 145).SetText(szDienst);
    if (!strPlace.empty()) zStaticText(this, 146).SetText(strPlace.c_str());

    // Runs the dialog until it is closed. The record is written only afterwards and only on
    // acceptance, so a cancelled dialog leaves both texts as they were.
    Ausfuehren();
    if (IsAccepted() == 1) {
        TextUebernehmen(rAnruf.szName, EditName.GetText());
        TextUebernehmen(rAnruf.szRufNr, EditNummer.GetText());
    }
}

// The first check that fails ends the method with its own message, the number's checks before the
// name's; 1 is reached only when both texts passed them all.
int AnrufBearbDlg::OnOk() {
    const std::string strNummer = EditNummer.GetText();
    if (strNummer.empty()) return EingabeAblehnen(this, EditNummer, szRufNrFehlt);
    if (HatStrich(strNummer)) return EingabeAblehnen(this, EditNummer, szStrichFalsch);
    if (WildcardNichtAmEnde(strNummer)) return EingabeAblehnen(this, EditNummer, szWildcardFalsch);
    if (NummerAnfangFalsch(strNummer))
        return EingabeAblehnen(this, EditNummer, szRufNrAnfangFalsch);
    const std::string strName = EditName.GetText();
    if (strName.empty()) return EingabeAblehnen(this, EditName, szNameFehlt);
    if (HatStrich(strName)) return EingabeAblehnen(this, EditName, szStrichFalsch);
    return 1;
}
