// SPDX-License-Identifier: GPL-3.0-or-later
// The intake of calls in the main window.
#include "app/call_intake.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "actions/action_verwaltung.h"
#include "app/call_alert.h"
#include "app/command_table.h"
#include "app/desktop_services.h"
#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "capi/leitwerk_base.h"
#include "desks/desk_services.h"
#include "monitor/list_line.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/rufwachttor.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/zmenu.h"

void CallIntake::Report(const char* szNumber, const char* szEAZ, int16_t nSI, uint16_t& bAbweisen) {
    const int32_t tTime = int32_t(std::time(nullptr));
    if (pSettings->DirectoryPending() || !aWaitingCalls.empty()) {
        // Decided once the whole directory is in; the call rings meanwhile.
        WaitingCall c;
        c.strNumber = szNumber != nullptr ? szNumber : "";
        c.strEAZ = szEAZ != nullptr ? szEAZ : "";
        c.nSI = nSI;
        c.tTime = tTime;
        if (pMonitorLink != nullptr && pMonitorLink->bPLCIValid) {
            c.dwPLCI = pMonitorLink->dwPLCI;
            c.wMsgNumber = pMonitorLink->wIndMsgNumber;
        }
        aWaitingCalls.push_back(std::move(c));
        bAbweisen = 0;
        return;
    }
    Decide(szNumber, szEAZ, nSI, tTime, bAbweisen);
}

void CallIntake::Ended() {
    // A call not yet decided ends after it is shown.
    if (!aWaitingCalls.empty() && !aWaitingCalls.back().bEnded) {
        aWaitingCalls.back().bEnded = true;
        return;
    }
    if (rWindow.pDesks != nullptr) rWindow.pDesks->CallEnded();
}

bool CallIntake::DirectoryIn() {
    if (capi::LeitwerkBase::IsGetAndDispRunning()) return !pSettings->DirectoryPending();
    if (!pSettings->TakeDirectory(*rWindow.dienste.pMessageBox)) return false;
    DecideWaitingCalls();
    return true;
}

void CallIntake::DecideWaitingCalls() {
    if (bDecidingCalls) return;
    bDecidingCalls = true;
    while (!aWaitingCalls.empty()) {
        const WaitingCall c = aWaitingCalls.front();
        aWaitingCalls.erase(aWaitingCalls.begin());
        uint16_t bAbweisen = 0;
        Decide(c.strNumber.c_str(), c.strEAZ.c_str(), c.nSI, c.tTime, bAbweisen);
        if (c.bEnded) {
            if (rWindow.pDesks != nullptr) rWindow.pDesks->CallEnded();
        } else if (bAbweisen && pMonitorLink != nullptr && pMonitorLink->bPLCIValid &&
                   c.dwPLCI != 0 && pMonitorLink->dwPLCI == c.dwPLCI) {
            // Still ringing on the link: refused as the link would have at
            // once, in answer to its CONNECT IND.
            pMonitorLink->wIndMsgNumber = c.wMsgNumber;
            pMonitorLink->ConnectResponse(1);
        }
    }
    bDecidingCalls = false;
    if (pSettings->TakeSettingsChanged()) {
        // Setting lines that stood among the directory's lines.
        const MonitorEinstellungen& s = *pSettings;
        CommandTable::ShowOptionChecks(*rWindow.pMenue, s);
        if (s.bImmerOben) rWindow.SetTopmost(1);
        if (rWindow.aAnrufe.GetCount() > 0) rWindow.RebuildList();
        // The link listens anew with another EAZ mask read, unless a call
        // holds it.
        if (pMonitorLink != nullptr && rWindow.wLinkEAZ != s.wLauschEAZ &&
            !pMonitorLink->bPLCIValid) {
            rWindow.wNeustartAusstehend = CMD_NEU_STARTEN;
            rWindow.bNeustartMeldung = 0;
        }
    }
    if (bDirectoryDialogWaits) {
        bDirectoryDialogWaits = false;
        rWindow.PostMessage(WM_COMMAND, CMD_VERZEICHNIS, 0);
    }
}

void CallIntake::Decide(const char* szNumber, const char* szEAZ, int16_t nSI, int32_t tTime,
                        uint16_t& bAbweisen) {
    AnrufEintrag& aktuell = rWindow.AktuellerAnruf;
    // The call's number after the leading-zero rule, its service and time.
    aktuell = AnrufEintrag{};
    NullVoranstellen(szNumber != nullptr ? szNumber : "", pSettings->nNullAbLaenge,
                     aktuell.szRufNr);
    aktuell.nSI = int16_t(nSI & 0xFF);
    aktuell.tZeit = tTime;

    // The name from the directory, or the unknown caller entered as a
    // placeholder. The entry is read before a placeholder may be appended.
    const VerzeichnisEintrag* pEintrag =
        pSettings->aVerzeichnis.Suche(aktuell.szRufNr, aktuell.nSI);
    if (pEintrag != nullptr) {
        bAbweisen = pEintrag->bAbweisen;
        std::snprintf(aktuell.szName, sizeof aktuell.szName, "%.*s", int(sizeof aktuell.szName - 1),
                      pEintrag->szName);
    } else {
        std::snprintf(aktuell.szName, sizeof aktuell.szName, "%s", szUnbekannt);
        pSettings->aVerzeichnis.UnbekanntEintragen(aktuell.szRufNr);
    }

    // The EAZ, and the call appended to the call list.
    std::snprintf(aktuell.szEAZ, sizeof aktuell.szEAZ, "%s", szEAZ != nullptr ? szEAZ : "");
    rWindow.aAnrufe.Anhaengen(aktuell);

    // The list line, selected, and the menu after a call.
    ListZeileArt art;
    art.bGerufeneEAZ = pSettings->bGerufeneEAZ;
    art.bDienstAnzeigen = pSettings->bDienstAnzeigen;
    art.bAbweisen = bAbweisen != 0;
    art.bLargeMode = bLargeMode;
    ListZeileFormatieren(aktuell, art, rWindow.szZeitText, rWindow.szListZeile);
    rWindow.pListe->AddString(rWindow.szListZeile);
    rWindow.pListe->SetFocus();
    rWindow.pListe->SetCurSel(rWindow.pListe->GetCount() - 1);
    rWindow.EnableCallCommands(1);

    // The desktop hears of it before anything can wait: a notification
    // (sent, never waited for) and the tray's menu.
    rWindow.pDesktop->Notify(bAbweisen);
    rWindow.pDesktop->UpdateTray();

    // The log line, the alert, and the call's action.
    if (pSettings->bAnrufeLoggen) rWindow.log.LogEintragen(rWindow.szListZeile);
    rWindow.pAlert->Start();
    rWindow.pAktionen->HandleCall(aktuell);
    if (rWindow.pDesks != nullptr) rWindow.pDesks->CallShown(aktuell, bAbweisen != 0);

    // The outside notification: posted, never waited for.
    MeldePufferFuellen(aktuell, rWindow.aMeldePuffer);
    WindowRegistry& registry = *rWindow.dienste.pServices->pWindowRegistry;
    if (registry.FindWindow(szWachtEventHandlerBusName))
        registry.PostMessage(
            szWachtEventHandlerBusName, WM_COMMAND, CMD_MELDUNG_AUSSEN,
            std::vector<uint8_t>(rWindow.aMeldePuffer,
                                 rWindow.aMeldePuffer + sizeof rWindow.aMeldePuffer));

    // Registration and link anew after every call, if so set.
    if (pSettings->bInitNachAnruf) rWindow.PostMessage(WM_COMMAND, CMD_NEU_STARTEN, 0);
}
