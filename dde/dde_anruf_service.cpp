// SPDX-License-Identifier: GPL-3.0-or-later
// The DDE topic's transactions and the publishing of a call.
#include "dde/dde_anruf_service.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dde/dde_anruf_advise_link.h"
#include "monitor/feld_text.h"
#include "monitor/monitor_einstellungen.h"
#include "platform/api/message_box.h"
#include "platform/api/zdde_server.h"

// Keeps the last published call as two shared texts and answers DDE clients from them, on request
// or over a single hot link. AnrufBekanntgeben fills the texts and posts an advise when a link
// exists; a call published without one leaves them empty for a later Request. AdviseStart lets in
// one link, and AdviseStop clears the pointer that publishing tests. Poke runs the other way:
// checked text goes into the directory, then the main window gets a command.
char szDDERufNr[30];
char szDDEName[30];

std::vector<uint8_t> DDEText(const char* szText) {
    // The + 1 takes in the NUL, so an empty text still gives one byte.
    return std::vector<uint8_t>(szText, szText + std::strlen(szText) + 1);
}

DDEAnrufService::DDEAnrufService(zDDEServer* pServerP, const char* szTopic,
                                 MonitorEinstellungen& rSettingsP, MonitorWindowAccess fFensterP,
                                 MessageBoxService& rMessageBoxP, bool bDebugP)
    : zTopicServer(pServerP, szTopic),
      rSettings(rSettingsP),
      fFenster(std::move(fFensterP)),
      rMessageBox(rMessageBoxP),
      bDebug(bDebugP) {}

void DDEAnrufService::DebugMeldung(const char* szText) {
    if (bDebug) rMessageBox.MessageBox(nullptr, szText, szDebugTitel, MB_OK);
}

void DDEAnrufService::AnrufBekanntgeben(const AnrufEintrag& anruf) {
    std::string strNummer(FeldText(anruf.szRufNr));
    // Number 04411234 with EAZ 5 becomes "04411234->5"; an empty EAZ adds no arrow.
    if (rSettings.bDDEGerufeneEAZ && anruf.szEAZ[0] != '\0') {
        strNummer += "->";
        strNummer += FeldText(anruf.szEAZ);
    }
    FeldSetzen(szDDERufNr, strNummer);
    // A text such as "<Anrufer unbekannt>" stands for a missing name and is published as none, so
    // Request leaves out the '|'.
    if (anruf.szName[0] == '<')
        szDDEName[0] = '\0';
    else
        FeldSetzen(szDDEName, FeldText(anruf.szName));
    if (pAdviseLink && GetServer()) {
        GetServer()->PostAdvise(this, pAdviseLink->GetItem());
    } else {
        szDDERufNr[0] = '\0';
        szDDEName[0] = '\0';
    }
}

void DDEAnrufService::ConnectConfirm() {
    if (!bDebug) return;
    std::string strText = std::string("DDE-Verbindung zu Server|Topic ") + GetServiceName() + "|" +
                          GetTopicName() + " hergestellt!";
    DebugMeldung(strText.c_str());
}

int DDEAnrufService::Request(const char* szItem, uint16_t wFormat, std::vector<uint8_t>& aData) {
    if (wFormat != CF_TEXT) {
        DebugMeldung("DDE-Request: falsches Datenformat ");
        return 0;
    }
    std::string strText = szDDERufNr;
    // Another item is not refused but gets the number alone: "04411234" instead of
    // "04411234|Meier".
    if (zDDEServer::SameName(szItem, szDDEItem) && szDDEName[0] != '\0') {
        strText += '|';
        strText += szDDEName;
    }
    aData = DDEText(strText.c_str());
    if (bDebug) {
        std::string strMeldung =
            std::string("DDE-Request: Antwort auf Topic ") + GetTopicName() + ": " + szDDERufNr;
        DebugMeldung(strMeldung.c_str());
    }
    return 1;
}

int DDEAnrufService::AdviseStart(const char* szItem, uint16_t wFormat) {
    // The pointer alone is not enough: an AdviseStop arriving while the message box below is open
    // clears it, and the flag then still keeps a second link out.
    if (wFormat == CF_TEXT && !pAdviseLink && !bLinkEntsteht) {
        bLinkEntsteht = true;
        DDEAnrufAdviseLink* pLink =
            new DDEAnrufAdviseLink(this, szItem, wFormat, rSettings, rMessageBox, bDebug);
        pAdviseLink = pLink;
        DebugMeldung("DDE-AdviseLink wurde erzeugt");
        bLinkEntsteht = false;
        return 1;
    }
    if (wFormat != CF_TEXT) DebugMeldung("DDE-AdviseStart: falsches Datenformat ");
    return 0;
}

void DDEAnrufService::AdviseStop(const char*) {
    // Only forgets the link; the topic's list owns it, so nothing is deleted here.
    pAdviseLink = nullptr;
    DebugMeldung("DDE-AdviseStop");
}

uint16_t DDEAnrufService::Poke(const char* szItem, uint16_t wFormat,
                               const std::vector<uint8_t>& aData) {
    if (wFormat != CF_TEXT || !zDDEServer::SameName(szItem, szDDEItem)) return DDE_FNOTPROCESSED;
    // Reading ends at a NUL, at the end of the data or after 127 bytes, so a client may leave out
    // the terminator.
    size_t n = 0;
    while (n < aData.size() && n < 127 && aData[n] != 0) ++n;
    std::string strText(reinterpret_cast<const char*>(aData.data()), n);
    size_t nStrich = strText.find('|');
    if (nStrich == std::string::npos) return DDE_FNOTPROCESSED;
    // Number and name go into the data file, the list, the log and the
    // terminal as they stand: a second '|' or a control byte (CR, LF, ESC,
    // ...) would break a line there, so such a poke is not taken.
    if (strText.find('|', nStrich + 1) != std::string::npos) return DDE_FNOTPROCESSED;
    // Compared as unsigned, bytes from 0x80 up pass; as negative chars they would count as control
    // bytes.
    for (unsigned char c : strText)
        if (c < 0x20 || c == 0x7F) return DDE_FNOTPROCESSED;
    VerzeichnisEintrag e{};
    FeldSetzen(e.szNummer, std::string_view(strText).substr(0, nStrich));
    FeldSetzen(e.szName, std::string_view(strText).substr(nStrich + 1));
    // Tested on the filled fields, after any cutting to size, since these are what gets stored.
    if (!IstSpeicherbar(e)) return DDE_FNOTPROCESSED;  // it would break the data file
    rSettings.aVerzeichnis.SetzeName(e.szNummer, e.szName);
    // Without a window the name is stored all the same; only the command is left out.
    if (MonitorWindow* pFenster = fFenster ? fFenster() : nullptr)
        pFenster->KommandoPosten(CMD_NAMEN_NEU);
    if (bDebug) {
        std::string strMeldung =
            std::string("DDE-Poke: RufNr: ") + e.szNummer + ", Name: " + e.szName;
        DebugMeldung(strMeldung.c_str());
    }
    return DDE_FACK;
}
