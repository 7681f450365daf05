// The clock query: monitor stopped, self-call or waiting for a call, the
// network's date text, monitor restarted, clock set.
#include "monitor/datum_uhrzeit_abfrage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "capi/capi_access.h"
#include "monitor/abfrage_fenster.h"
#include "monitor/abfrage_fertig.h"
#include "monitor/isdn_empfangen.h"
#include "monitor/isdn_senden.h"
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

}  // namespace

DatumUhrzeitAbfrage::DatumUhrzeitAbfrage(AbfrageFenster& rDialogP, MonitorEinstellungen& rSettingsP,
                                         MonitorWindowZugang fHauptFensterP,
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

    // Only the driver is polled until a call ends, a data block
    // arrives or the time is up; the user interface stands still. The
    // loop does not pause: a registration queues only three messages.
    rDialog.SofortNeuZeichnen();
    rDialog.WaitCursorOn();
    const int32_t tFrist = fZeit() + FristSekunden();
    while (bAbfrageFertig == 0 && fZeit() < tFrist) {
        capi::LeitwerkBase::GetAndDisp();
        std::this_thread::yield();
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
    if (fZeit() >= tFrist) capi::CAPIAccess::ResetCAPI(2, rServices);
    rpAppCAPIAccess = new capi::CAPIAccess(3, 1, 2, 130, rServices);
    rpMonitorLink = new Rufwachttor(rpAppCAPIAccess, rSettings, fHauptFenster, {}, rServices);

    // Only a text of exactly 14 characters sets the clock.
    if (std::strlen(szDatum) != 14) {
        rMessageBox.MessageBox(rDialog.BoxBesitzer(), szAbfrageFehler, "Fehler",
                               MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    UhrStellen(szDatum, rClock);
    char szText[sizeof szAbfrageErfolg + sizeof szDatum];
    std::snprintf(szText, sizeof szText, szAbfrageErfolg, szDatum);
    rMessageBox.MessageBox(rDialog.BoxBesitzer(), szText, szAbfrageErfolgTitel,
                           MB_OK | MB_ICONINFORMATION);
    return 1;
}

bool DatumUhrzeitAbfrage::UhrStellen(const char* szDatum, SystemClock& rClock) {
    if (szDatum == nullptr || std::strlen(szDatum) != 14) return false;
    // The separators become terminators, whatever they are; each field is
    // read as a decimal number up to its first non-digit.
    char sz[15];
    std::memcpy(sz, szDatum, sizeof sz);
    sz[2] = sz[5] = sz[8] = sz[11] = '\0';
    const int nTag = std::atoi(sz + 0);
    const int nMonat = std::atoi(sz + 3);
    const int nJahr = std::atoi(sz + 6);
    const int nStunde = std::atoi(sz + 9);
    const int nMinute = std::atoi(sz + 12);
    // Time first, then the date; a value the clock refuses leaves that part
    // unchanged.
    rClock.SetTimeOfDay(nStunde, nMinute, 0, 0);
    rClock.SetDate(1900 + nJahr, nMonat, nTag);
    return true;
}
