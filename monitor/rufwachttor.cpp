// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's listening link and its two hooks.
#include "monitor/rufwachttor.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "capi/meldungs_ausgabe.h"
#include "monitor/feld_text.h"
#include "monitor/monitor_einstellungen.h"

// Listens for calls from construction on, hands each offer that is no quick repeat to the main
// window and turns the window's verdict into the answer for the line. The window is fetched
// through fFenster at each use and may be absent; an offer is then left unanswered and not
// remembered. The last number and its time live outside the class, so the repeat check still works
// after the link has been replaced.
char szLetzteNummer[40];
int32_t tLetzterAnruf = 0;

static int32_t Systemzeit() {
    return int32_t(std::time(nullptr));
}

Rufwachttor::Rufwachttor(capi::CAPIAccess* pCAPIAccessP, MonitorEinstellungen& rSettingsP,
                         MonitorWindowAccess fFensterP, ZeitQuelle fZeitP,
                         capi::CAPIServices& rServices)
    : capi::Leitwerk(pCAPIAccessP, 0xFF, 0, rServices),
      rSettings(rSettingsP),
      fFenster(std::move(fFensterP)),
      fZeit(fZeitP ? std::move(fZeitP) : ZeitQuelle(Systemzeit)) {
    // Needs the settings reference, which the initialiser list has bound by now.
    ListenRequest(rSettings.wLauschEAZ, dwLauschDienste, dwLauschInfos);
}

void Rufwachttor::ListenFailed(uint16_t wInfoP) {
    char szInfo[120];
    capi::MeldungsAusgabe::InfoText(szInfo, wInfoP);
    char szText[400];
    std::snprintf(szText, sizeof szText,
                  "Der Rufwacht konnte nicht scharf gemacht werden,\nFehlercode %X (%s). "
                  "Vielleicht gibt es Probleme mit einem zweiten, gleichzeitig aktiven "
                  "ISDN-Programm. Versuchen Sie \xFC"
                  "ber 'Welche EAZ's \xFC"
                  "berwachen ?' einige auszuknipsen",
                  unsigned(wInfoP), szInfo);
    szText[300] = '\0';  // the message holds at most 300 characters
    MonitorWindow* pFenster = fFenster ? fFenster() : nullptr;
    if (!pFenster) return;
    pFenster->Wiederherstellen();
    pFenster->ShowMeldung(szText, "Fataler Fehler");
}

uint16_t Rufwachttor::AnkommenderRuf(uint8_t cSI, uint8_t cAddSI, char cEAZ, const char* szRufNr,
                                     const char* szInfo) {
    MonitorWindow* pFenster = fFenster ? fFenster() : nullptr;
    if (!pFenster) return capi::kRufIgnorieren;
    // Anything but a digit gives an empty EAZ text.
    char szEAZ[2] = {cEAZ >= '0' && cEAZ <= '9' ? cEAZ : '\0', '\0'};
    capi::Leitwerk::AnkommenderRuf(cSI, cAddSI, cEAZ, szRufNr, szInfo);  // its trace lines
    const int32_t t = fZeit();
    // The time runs from the last offer, dropped ones included: after 100 and 103, an offer at 107
    // is still a repeat, as 4 is below 5. A clock set back gives a negative difference and counts
    // as a repeat too.
    if (rSettings.bInitNachAnruf &&
        std::strncmp(szRufNr, szLetzteNummer, sizeof szLetzteNummer) == 0 &&
        t - tLetzterAnruf < nWiederholSekunden) {
        tLetzterAnruf = t;
        // A dropped repeat never reaches AnrufMelden, so the command is posted from here.
        pFenster->KommandoPosten(CMD_MONITOR_NEU);
        return capi::kRufIgnorieren;
    }
    tLetzterAnruf = t;
    std::snprintf(szLetzteNummer, sizeof szLetzteNummer, "%s", szRufNr);
    pFenster->WaitCursorOff();
    uint16_t bAbweisen = 0;
    // bAbweisen is filled by the window; left at 0, the call stays unanswered.
    pFenster->AnrufMelden(szRufNr, szEAZ, int16_t(cSI), bAbweisen);
    return bAbweisen ? 1 : capi::kRufIgnorieren;
}

void Rufwachttor::VerbindungWurdeBeendet(uint16_t wReason) {
    Leitwerk::VerbindungWurdeBeendet(wReason);
    if (MonitorWindow* pFenster = fFenster ? fFenster() : nullptr) pFenster->CallEnded();
}

Rufwachttor::~Rufwachttor() {
    // Without a valid PLCI no call is held and the window has nothing to be told.
    if (bPLCIValid == 0) return;
    if (MonitorWindow* pFenster = fFenster ? fFenster() : nullptr) pFenster->CallEnded();
}
