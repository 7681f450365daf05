// The dialog that names the caller of a list line.
#include "monitor/ui/anruf_bearb_dlg.h"

#include <cstdio>

#include "monitor/ui/eingabe_pruefung.h"
#include "monitor/ui/monitor_vorlagen.h"
#include "platform/qt/zstatic_text.h"

AnrufBearbDlg::AnrufBearbDlg(zWindow* pParent, AnrufEintrag& rAnruf)
    : StdDlg(pParent, MonitorVorlage(IDD_ANRUF_BEARB)), EditName(this, 120), EditNummer(this, 110) {
    EditNummer.LimitText(int(sizeof rAnruf.szRufNr) - 1);
    EditNummer.SetText(rAnruf.szRufNr);
    EditName.LimitText(int(sizeof rAnruf.szName) - 1);
    EditName.SetText(rAnruf.szName);

    // The service as a 16-bit value in hexadecimal: SI 17 shows "Dienst: 11".
    char szDienst[20];
    std::snprintf(szDienst, sizeof szDienst, "Dienst: %0X", unsigned(uint16_t(rAnruf.nSI)));
    zStaticText(this, 145).SetText(szDienst);

    Ausfuehren();
    if (IsAccepted() == 1) {
        TextUebernehmen(rAnruf.szName, EditName.GetText());
        TextUebernehmen(rAnruf.szRufNr, EditNummer.GetText());
    }
}

int AnrufBearbDlg::OnOk() {
    const std::string strNummer = EditNummer.GetText();
    if (strNummer.empty()) return EingabeAblehnen(this, EditNummer, szRufNrFehlt);
    if (WildcardNichtAmEnde(strNummer)) return EingabeAblehnen(this, EditNummer, szWildcardFalsch);
    if (NummerAnfangFalsch(strNummer))
        return EingabeAblehnen(this, EditNummer, szRufNrAnfangFalsch);
    if (EditName.GetText().empty()) return EingabeAblehnen(this, EditName, szNameFehlt);
    return 1;
}
