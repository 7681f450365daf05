// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's place and states: it is placed and shown (or an icon,
// or hidden) at the end of its construction, its normal place is recorded
// in the settings as it moves, and the system commands restore and minimise
// are carried out here, keeping the stored icon place (this platform never
// moves a minimised window). The window's own show operation goes through
// Show, so that the state changes it causes are known as the program's own.
#pragma once

#include <cstdint>

class MonitorApp;

class WindowPlacement {
public:
    explicit WindowPlacement(MonitorApp& rOwner) : rWindow(rOwner) {}

    // Shows, hides or minimises the window (the kit's show operation).
    void Show(int nModus);
    // Placement at the end of construction.
    void Place();
    // WM_MOVE: the normal place into the settings.
    void Moved();
    // SC_RESTORE and SC_MINIMIZE; true when handled (no default processing).
    bool Restore();
    bool Minimise();
    // The window's upper left corner, when it is shown and no icon.
    bool NormalPlace(bool& bIkone, int& nLinks, int& nOben) const;

private:
    // The window's corner into nLinks and nOben, when it can be told.
    void Remember(int& nLinks, int& nOben) const;
    // Minimised (nModus), keeping the stored icon place and the title.
    void ShowAsIcon(int nModus);

    MonitorApp& rWindow;
    int bEigeneAnzeige = 0;  // Show is changing the window's state
};
