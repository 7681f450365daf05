// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog "Desktop" (command 385): the three [Desktop] switches of
// "Rufwacht.ini" (the icon in the notification area, the notifications of
// calls, the start at login).
#pragma once

#include "monitor/desktop_settings.h"
#include "ui/std_dlg.h"

inline constexpr int IDD_DESKTOP = 385;

class DesktopDialog : public StdDlg {
public:
    // Builds, fills, centres and runs the dialog on rSettings; OK stores the
    // three switches there (the caller writes and applies them).
    DesktopDialog(zWindow* pParent, DesktopSettings& rSettings);
};
