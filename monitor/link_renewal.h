// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own registration at the driver and the one way the monitor
// replaces its registration and link: the start-up, the main window, the
// EAZ dialog and the clock query all go through here.
#pragma once

#include <cstdint>
#include <functional>

#include "monitor/monitor_window.h"

namespace capi {
class CAPIAccess;
struct CAPIServices;
class MeldungsAusgabe;
}  // namespace capi
class MonitorEinstellungen;
class Rufwachttor;

// The program's registration: messages the driver may queue, logical (B3)
// connections, B3 data blocks per connection, the largest B3 data block.
inline constexpr int nProgramMessages = 3;
inline constexpr int nProgramLevel3 = 1;
inline constexpr int nProgramB3Blocks = 2;
inline constexpr int nProgramMaxLenB3Data = 130;

// A new registration of the program (check IsLoaded before relying on it),
// with the services' signal callback handed to the driver when one is set.
capi::CAPIAccess* NewProgramRegistration(capi::CAPIServices& rServices);

// What differs between the places that replace registration and link.
struct LinkRenewal {
    int bDisconnect = 0;                      // the old link clears its calls (cause 2)
    int bResetCAPI = 0;                       // Reset CAPI before the new registration
    capi::MeldungsAusgabe* pTrace = nullptr;  // trace sink of the new link, or none
    // Called once no registration is left, before the new one: the line
    // itself starts anew there (Reset CAPI, the Anschluss dialog's OK).
    std::function<void()> fRestartLine;
};

// Replaces registration and link: the old link goes (after its
// DisconnectRequest, if asked), CAPI is reset if asked, the old
// registration goes, and a new registration with a new link on it comes,
// which listens at once with the settings' EAZ mask. Either old one may be
// null.
void RenewRegistrationAndLink(capi::CAPIAccess*& rpAccess, Rufwachttor*& rpLink,
                              MonitorEinstellungen& rSettings, MonitorWindowAccess fFenster,
                              capi::CAPIServices& rServices, const LinkRenewal& renewal = {});
