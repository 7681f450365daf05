// SPDX-License-Identifier: GPL-3.0-or-later
// What the call-monitor core needs from the main window: the window side of
// a call (AnrufMelden), commands posted to the window itself, restoring it,
// the message window, the hourglass, and where the window lies. The main
// window implements it; the core's tests use a fake.
#pragma once

#include <cstdint>
#include <functional>

// Commands the core posts to the main window (WM_COMMAND, lParam 0).
inline constexpr uint16_t CMD_MONITOR_NEU = 152;  // re-create registration and link
inline constexpr uint16_t CMD_NAMEN_NEU = 7799;   // rename every list line, write the data file

class MonitorWindow {
public:
    virtual ~MonitorWindow() = default;

    // Records and announces one call (the number as the link delivered it,
    // the EAZ text "0".."9" or empty, the service indicator) and sets
    // bAbweisen to the caller's directory entry's refusal flag (0 when none).
    virtual void AnrufMelden(const char* szNummer, const char* szEAZ, int16_t nSI,
                             uint16_t& bAbweisen) = 0;

    // Queues WM_COMMAND wKommando with lParam 0 to the window itself; it is
    // handled after the current call has returned.
    virtual void KommandoPosten(uint16_t wKommando) = 0;

    // Sends WM_SYSCOMMAND wSysKommando (SC_MINIMIZE, SC_RESTORE) to the
    // window itself and handles it at once.
    virtual void SysKommandoSenden(uint32_t wSysKommando) = 0;

    // Shows the window with SW_RESTORE.
    virtual void Wiederherstellen() = 0;

    // Shows szText in the message window with the caption szTitel.
    virtual void ShowMeldung(const char* szText, const char* szTitel) = 0;

    // Puts the hourglass away (WaitCursorOff).
    virtual void WaitCursorOff() = 0;
    // The call last passed to AnrufMelden has ended: its DISCONNECT IND
    // came, or the link that held it went away.
    virtual void CallEnded() {}

    // The window's upper left corner on the screen and whether it is an
    // icon. False when the platform cannot tell (the stored values stay).
    virtual bool FensterLage(bool& bIkone, int& nLinks, int& nOben) const = 0;
};

// How the core reaches the main window at the moment of use: null while
// there is none (before it is built and while it is being destroyed).
using MonitorWindowAccess = std::function<MonitorWindow*()>;
