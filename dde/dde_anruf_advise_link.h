// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's one hot link: answers the advise data with the call's
// number, and with "number|name" when the setting asks for the name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/zadvise_link.h"

class DDEAnrufService;
class MessageBoxService;
class MonitorEinstellungen;

class DDEAnrufAdviseLink : public zAdviseLink {
public:
    // Joins the service's link list for the conversation whose advise start
    // is being handled. The link keeps what it needs of its own: it may be
    // destroyed by the topic server's destructor after the service's part
    // of that object is gone.
    DDEAnrufAdviseLink(DDEAnrufService* pService, const char* szItem, uint16_t wFormat,
                       MonitorEinstellungen& rSettings, MessageBoxService& rMessageBox,
                       bool bDebug);
    ~DDEAnrufAdviseLink() override;

    int AdviseData(std::vector<uint8_t>& aData) override;

private:
    void DebugMeldung(const char* szText);

    MonitorEinstellungen& rSettings;
    MessageBoxService& rMessageBox;
    bool bDebug;
};
