// SPDX-License-Identifier: GPL-3.0-or-later
// The clock query: monitor stopped, self-call or waiting for a call, the
// network's date text, monitor restarted, clock set.
#include "monitor/datum_uhrzeit_abfrage.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "capi/capi_access.h"
#include "monitor/abfrage_fenster.h"
#include "monitor/abfrage_fertig.h"
#include "monitor/isdn_empfangen.h"
#include "monitor/isdn_senden.h"
#include "monitor/link_renewal.h"
#include "monitor/monitor_einstellungen.h"
#include "platform/api/message_box.h"
#include "platform/api/system_clock.h"

const char szAbfrageHinweis[] =
    "\nWird die Rufnummer nicht angegeben, m\xFCssen Sie es einfach bei der Karte "
    "'klingeln lassen'.\nAbbruch erfolgt automatisch nach 15 Sekunden\n\n"
    "*** Bitte zuerst hier OK dr\xFC"
    "cken ***";
const char szAbfrageFehler[] =
    "ISDN-Verbindungsaufbau fehlgeschlagen.\nBitte \xFC"
    "berpr\xFC"
    "fen Sie Ihre Rufnummern-Angabe !";
const char szAbfrageErfolg[] = "Die Uhr Ihres Rechners wurde auf den %s gesetzt.";
const char szAbfrageErfolgTitel[] = "Neues Datum, neue Uhrzeit eingestellt";
const char szUhrAbgelehnt[] = "Die Uhr Ihres Rechners konnte nicht auf den %s gestellt werden:\n%s";

namespace {

// Listened services: SI 1 and 7 (telephony and data); every information
// element up to the call state.
constexpr uint32_t dwAbfrageDienste = 0x00000082;
constexpr uint32_t dwAbfrageInfos = 0x0000003F;
// The self-call: a data call from source EAZ 0; -1 asks for the default
// information elements.
constexpr uint8_t cAbfrageSI = 7;
constexpr uint32_t dwAnwahlInfos = 0xFFFFFFFF;

constexpr int32_t nStandardFrist = 15;

int32_t Systemzeit() {
    return int32_t(std::time(nullptr));
}

// szUhrAbgelehnt filled with the date text and the reason, whatever their
// length.
std::string AbgelehntText(const char* szDatum, const std::string& strGrund) {
    std::vector<char> a(sizeof szUhrAbgelehnt + std::strlen(szDatum) + strGrund.size());
    std::snprintf(a.data(), a.size(), szUhrAbgelehnt, szDatum, strGrund.c_str());
    return a.data();
}

// Two year digits: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
// What is no such number (a sign) stays a year that does not exist.
int VierstelligesJahr(int nJahr) {
    if (nJahr < 0) return nJahr;
    return nJahr >= 80 ? 1900 + nJahr : 2000 + nJahr;
}

}  // namespace

DatumUhrzeitAbfrage::DatumUhrzeitAbfrage(AbfrageFenster& rDialogP, MonitorEinstellungen& rSettingsP,
                                         MonitorWindowAccess fHauptFensterP,
                                         MessageBoxService& rMessageBoxP, SystemClock& rClockP,
                                         capi::CAPIServices& rServicesP, ZeitQuelle fZeitP)
    : rDialog(rDialogP),
      rSettings(rSettingsP),
      fHauptFenster(std::move(fHauptFensterP)),
      rMessageBox(rMessageBoxP),
      rClock(rClockP),
      rServices(rServicesP),
      fZeit(fZeitP ? std::move(fZeitP) : ZeitQuelle(Systemzeit)) {}

int32_t DatumUhrzeitAbfrage::FristSekunden() {
    const char* psz = std::getenv("RUFWACHT_QUERY_SECONDS");
    if (!psz || !*psz) return nStandardFrist;
    char* pszEnde = nullptr;
    long n = std::strtol(psz, &pszEnde, 10);
    if (*pszEnde != '\0' || n < 1 || n > nStandardFrist) return nStandardFrist;
    return int32_t(n);
}

int DatumUhrzeitAbfrage::Abfragen(const char* szEigeneNummer, capi::CAPIAccess*& rpAppCAPIAccess,
                                  Rufwachttor*& rpMonitorLink) {
    // Without a number the user lets the card ring; the time runs from
    // when the hint has been closed.
    const bool bMitNummer = szEigeneNummer != nullptr && szEigeneNummer[0] != '\0';
    if (!bMitNummer) rDialog.ShowMeldung(szAbfrageHinweis, "Meldung");

    // The monitor stops; every application id is released.
    if (rpMonitorLink != nullptr) {
        delete rpMonitorLink;
        rpMonitorLink = nullptr;
    }
    if (rpAppCAPIAccess != nullptr) {
        capi::CAPIAccess::ResetCAPI(2, rServices);
        delete rpAppCAPIAccess;
        rpAppCAPIAccess = nullptr;
    }

    // The answering end listens; with a number the dialling end calls it.
    bAbfrageFertig = 0;
    ISDNEmpfangen* pEmpfangen = new ISDNEmpfangen(rServices);
    pEmpfangen->ListenRequest(rSettings.wLauschEAZ, dwAbfrageDienste, dwAbfrageInfos);
    ISDNSenden* pSenden = nullptr;
    if (bMitNummer) {
        pSenden = new ISDNSenden(rServices);
        pSenden->ConnectRequest(szEigeneNummer, cAbfrageSI, 0, 0, dwAnwahlInfos);
    }

    // Only the driver is polled until a call ends, a data block arrives or
    // the time is up; the user interface stands still. Between two polls
    // the loop sleeps, so that it does not take a core while it waits.
    rDialog.SofortNeuZeichnen();
    rDialog.WaitCursorOn();
    const int32_t tFrist = fZeit() + FristSekunden();
    while (bAbfrageFertig == 0 && fZeit() < tFrist) {
        capi::LeitwerkBase::GetAndDisp();
        if (bAbfrageFertig == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(nPollPauseMs));
    }

    // The date text outlives the links, which release their registrations.
    rDialog.WaitCursorOff();
    char szDatum[sizeof pEmpfangen->szDatumUhrzeit];
    std::memcpy(szDatum, pEmpfangen->szDatumUhrzeit, sizeof szDatum);
    szDatum[sizeof szDatum - 1] = '\0';
    delete pEmpfangen;
    delete pSenden;

    // The monitor listens again on a new registration, without a trace
    // and on the system's time, as every monitor link.
    LinkRenewal renewal;
    renewal.bResetCAPI = fZeit() >= tFrist;
    RenewRegistrationAndLink(rpAppCAPIAccess, rpMonitorLink, rSettings, fHauptFenster, rServices,
                             renewal);

    // Only a text of exactly 14 characters sets the clock.
    if (std::strlen(szDatum) != 14) {
        rMessageBox.MessageBox(rDialog.BoxBesitzer(), szAbfrageFehler, "Fehler",
                               MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    const ClockResult result = UhrStellen(szDatum, rClock);
    if (!result.IsSet()) {
        const std::string strText = AbgelehntText(szDatum, GrundText(result));
        rMessageBox.MessageBox(rDialog.BoxBesitzer(), strText.c_str(), "Fehler",
                               MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    char szText[sizeof szAbfrageErfolg + sizeof szDatum];
    std::snprintf(szText, sizeof szText, szAbfrageErfolg, szDatum);
    rMessageBox.MessageBox(rDialog.BoxBesitzer(), szText, szAbfrageErfolgTitel,
                           MB_OK | MB_ICONINFORMATION);
    return 1;
}

ClockResult DatumUhrzeitAbfrage::UhrStellen(const char* szDatum, SystemClock& rClock) {
    if (szDatum == nullptr || std::strlen(szDatum) != 14)
        return ClockResult::Refused(ClockResult::NoSuchDate);
    // The separators become terminators, whatever they are; each field is
    // read as a decimal number up to its first non-digit.
    char sz[15];
    std::memcpy(sz, szDatum, sizeof sz);
    sz[2] = sz[5] = sz[8] = sz[11] = '\0';
    const int nTag = std::atoi(sz + 0);
    const int nMonat = std::atoi(sz + 3);
    const int nJahr = VierstelligesJahr(std::atoi(sz + 6));
    const int nStunde = std::atoi(sz + 9);
    const int nMinute = std::atoi(sz + 12);
    // The clock checks date and time before it sets either.
    return rClock.SetDateTime(nJahr, nMonat, nTag, nStunde, nMinute, 0, 0);
}

std::string DatumUhrzeitAbfrage::GrundText(const ClockResult& result) {
    switch (result.eReason) {
        case ClockResult::Set:
            break;
        case ClockResult::NoPermission:
            return "keine Berechtigung";
        case ClockResult::ServiceRefused:
            return "der Zeitdienst lehnt ab (" + result.strDetail + ")";
        case ClockResult::NoService:
            return "kein Zeitdienst erreichbar";
        case ClockResult::NoAnswer:
            return "der Zeitdienst antwortet nicht innerhalb von 30 Sekunden";
        case ClockResult::NoSuchDate:
            return "dieses Datum gibt es nicht";
        case ClockResult::NoSuchTime:
            return "diese Uhrzeit gibt es nicht";
        case ClockResult::FileNotWritable:
            return "die Datei " + result.strDetail + " kann nicht geschrieben werden";
    }
    return {};
}
