// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's DDE topic: offers the last call by request and hot link
// (item "RufNrName", CF_TEXT) and takes pokes "number|name" into the caller
// directory. Publishing a call sets the two call texts and serves the hot
// link.
#pragma once

#include <cstdint>
#include <vector>

#include "monitor/anruf_eintrag.h"
#include "monitor/monitor_window.h"
#include "platform/api/ztopic_server.h"

class DDEAnrufAdviseLink;
class MessageBoxService;
class MonitorEinstellungen;

inline constexpr const char szDDEItem[] = "RufNrName";
inline constexpr const char szDebugTitel[] = "Rufwacht: Debug-Meldung";

// The texts offered over DDE (at most 29 characters each), program-wide.
extern char szDDERufNr[30];
extern char szDDEName[30];

class DDEAnrufService : public zTopicServer {
public:
    // rSettings gives the directory for pokes and the two DDE flags, read at
    // each use; fFenster the main window for the command after a poke. In
    // debug mode every step is told in a message box.
    DDEAnrufService(zDDEServer* pServer, const char* szTopic, MonitorEinstellungen& rSettings,
                    MonitorWindowAccess fFenster, MessageBoxService& rMessageBox, bool bDebug);

    // Publishing a call: fills the call texts from the record and sends them
    // on the hot link; without a hot link the texts are emptied again.
    void AnrufBekanntgeben(const AnrufEintrag& anruf);

    void ConnectConfirm() override;
    int Request(const char* szItem, uint16_t wFormat, std::vector<uint8_t>& aData) override;
    int AdviseStart(const char* szItem, uint16_t wFormat) override;
    void AdviseStop(const char* szItem) override;
    uint16_t Poke(const char* szItem, uint16_t wFormat, const std::vector<uint8_t>& aData) override;

    // The current hot link, owned by the topic's link list; null when none.
    DDEAnrufAdviseLink* pAdviseLink = nullptr;

private:
    void DebugMeldung(const char* szText);

    MonitorEinstellungen& rSettings;
    MonitorWindowAccess fFenster;
    MessageBoxService& rMessageBox;
    bool bDebug;
    bool bLinkEntsteht = false;  // an advise start is still telling about its new link
};

// A CF_TEXT answer: the text with its terminating NUL.
std::vector<uint8_t> DDEText(const char* szText);
