// SPDX-License-Identifier: GPL-3.0-or-later
// The hot link's advise data.
#include "dde/dde_anruf_advise_link.h"

#include <string>

#include "dde/dde_anruf_service.h"
#include "monitor/monitor_einstellungen.h"
#include "platform/api/message_box.h"

// Supplies the text of a DDE hot link: AdviseData builds it anew on each call and accepts only
// CF_TEXT. With bDebug set, the steps and the destruction are also shown in message boxes.
DDEAnrufAdviseLink::DDEAnrufAdviseLink(DDEAnrufService* pService, const char* szItem,
                                       uint16_t wFormatP, MonitorEinstellungen& rSettingsP,
                                       MessageBoxService& rMessageBoxP, bool bDebugP)
    : zAdviseLink(pService, szItem, wFormatP),
      rSettings(rSettingsP),
      rMessageBox(rMessageBoxP),
      bDebug(bDebugP) {}

DDEAnrufAdviseLink::~DDEAnrufAdviseLink() {
    DebugMeldung("DDE-AdviseLink delete");
}

void DDEAnrufAdviseLink::DebugMeldung(const char* szText) {
    if (bDebug) rMessageBox.MessageBox(nullptr, szText, szDebugTitel, MB_OK);
}

int DDEAnrufAdviseLink::AdviseData(std::vector<uint8_t>& aData) {
    // A 0 leaves aData as the caller passed it.
    if (GetFormat() != CF_TEXT) {
        DebugMeldung("DDE-Advise: falsches Datenformat ");
        return 0;
    }
    DebugMeldung("DDE-Advise: neue RufNr schicken");
    std::string strText = szDDERufNr;
    // Without a name no separator is sent: number 123 with name Abc gives 123|Abc, with an empty
    // name just 123.
    if (rSettings.bDDEAdviseName && szDDEName[0] != '\0') {
        strText += '|';
        strText += szDDEName;
    }
    aData = DDEText(strText.c_str());
    return 1;
}
