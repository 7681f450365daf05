// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's ISDN link: listens for incoming calls on the configured EAZs
// for telephony, fax and data, hands each offer to the main window and then
// leaves the call ringing or, for a caller to be refused, answers busy. It
// never accepts a call.
#pragma once

#include <cstdint>
#include <functional>

#include "capi/leitwerk.h"
#include "monitor/monitor_window.h"

class MonitorEinstellungen;

// Services 1, 5 and 7 (telephony, fax group 2/3 and data) and every
// information element the line can send.
inline constexpr uint32_t dwLauschDienste = 0x00A2;
inline constexpr uint32_t dwLauschInfos = 0x3F;

// A repeated offer of the same number within this many seconds is dropped
// when the link is re-created after each call.
inline constexpr int32_t nWiederholSekunden = 5;

// Program-wide state of the call handling; it outlives the links, which
// command 152 replaces after every call.
extern char szLetzteNummer[40];  // number of the last call passed on
extern int32_t tLetzterAnruf;    // when the last offer arrived, seconds since 1970

// The current time in seconds since 1970.
using ZeitQuelle = std::function<int32_t()>;

class Rufwachttor : public capi::Leitwerk {
public:
    // Builds the link on the registration (B3 protocol 0xFF, controller 0)
    // and listens at once with the settings' EAZ mask. fZeit defaults to
    // the system's time.
    Rufwachttor(capi::CAPIAccess* pCAPIAccess, MonitorEinstellungen& rSettings,
                MonitorWindowAccess fFenster, ZeitQuelle fZeit = {},
                capi::CAPIServices& rServices = capi::CAPIServices::Program());

    // The driver refused to listen: the main window is restored and shows
    // the reason in the message window "Fataler Fehler".
    void ListenFailed(uint16_t wInfoP) override;

    // One offered call: passed to the main window (unless it repeats the
    // last one too soon), then 1 (refuse with busy) for a caller to be
    // refused, else leave it unanswered (kRufIgnorieren).
    uint16_t AnkommenderRuf(uint8_t cSI, uint8_t cAddSI, char cEAZ, const char* szRufNr,
                            const char* szInfo) override;
    // The offered call ended: the main window hears of it.
    void VerbindungWurdeBeendet(uint16_t wReason) override;
    // A call still held ends with the link.
    ~Rufwachttor() override;

private:
    MonitorEinstellungen& rSettings;
    MonitorWindowAccess fFenster;
    ZeitQuelle fZeit;
};
