// SPDX-License-Identifier: GPL-3.0-or-later
// DatumUhrzeitAbfrage: the clock query behind the OK button of the dialog
// that sets the PC's date and time from ISDN. It stops the monitor,
// lets the card call itself (or waits for any call), takes the date and
// time text that the network sends during the call, restarts the monitor
// and sets the PC's clock from the text. The wait for the call is bounded by
// 15 seconds, during which only the CAPI driver is polled.
#pragma once

#include <cstdint>
#include <string>

#include "capi/capi_services.h"
#include "monitor/monitor_window.h"
#include "monitor/rufwachttor.h"
#include "platform/api/system_clock.h"

class AbfrageFenster;
class MessageBoxService;
class MonitorEinstellungen;
namespace capi {
class CAPIAccess;
}

// The texts of the query.
extern const char szAbfrageHinweis[];      // shown before a query without own number
extern const char szAbfrageFehler[];       // no usable date text
extern const char szAbfrageErfolg[];       // "... auf den %s gesetzt."
extern const char szAbfrageErfolgTitel[];  // its caption
extern const char szUhrAbgelehnt[];        // "... nicht auf den %s gestellt werden:\n%s"

class DatumUhrzeitAbfrage {
public:
    // rDialog: the dialog's side; fHauptFenster: the main window, for the
    // monitor's new link; rClock: where the clock is set. fZeit, the query's
    // time in seconds, defaults to the system's time.
    DatumUhrzeitAbfrage(AbfrageFenster& rDialog, MonitorEinstellungen& rSettings,
                        MonitorWindowAccess fHauptFenster, MessageBoxService& rMessageBox,
                        SystemClock& rClock,
                        capi::CAPIServices& rServices = capi::CAPIServices::Program(),
                        ZeitQuelle fZeit = {});

    // The query with the own number (null or empty: wait for any call).
    // rpAppCAPIAccess and rpMonitorLink are the program's registration and
    // monitor link; both are replaced. 1 after the clock was set, 0 after a
    // failed query or a clock that refused the setting (the error has been
    // shown).
    int Abfragen(const char* szEigeneNummer, capi::CAPIAccess*& rpAppCAPIAccess,
                 Rufwachttor*& rpMonitorLink);

    // Sets the clock from a date text of exactly 14 characters (day, month,
    // year, hour and minute at 0, 3, 6, 9 and 12, each followed by any
    // separator): date and time in one step, the years 80 to 99 being 1980
    // to 1999 and 00 to 79 being 2000 to 2079. A field that does not exist
    // (31.02., hour 25) or a text of another length sets nothing and gives
    // NoSuchDate.
    static ClockResult UhrStellen(const char* szDatum, SystemClock& rClock);

    // The reason of a refused clock in the user's words, for szUhrAbgelehnt.
    static std::string GrundText(const ClockResult& result);

    // The time between two polls of the driver in the wait for the call.
    static constexpr int nPollPauseMs = 10;

    // The length of the query: 15 seconds, shortened for tests by
    // RUFWACHT_QUERY_SECONDS (1 to 15; other values are ignored).
    static int32_t FristSekunden();

private:
    AbfrageFenster& rDialog;
    MonitorEinstellungen& rSettings;
    MonitorWindowAccess fHauptFenster;
    MessageBoxService& rMessageBox;
    SystemClock& rClock;
    capi::CAPIServices& rServices;
    ZeitQuelle fZeit;
};
