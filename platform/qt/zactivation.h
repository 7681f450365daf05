// SPDX-License-Identifier: GPL-3.0-or-later
// Activating a top-level window so that the compositor honours it: on
// Wayland a window gets the focus only with an xdg-activation token, which
// the program is handed by whoever asked it to show itself (a launcher's
// XDG_ACTIVATION_TOKEN, the notification server's ActivationToken signal,
// the tray host's ProvideXdgActivationToken, rufzeige through the bus). The
// token waits in XDG_ACTIVATION_TOKEN, where Qt's Wayland platform takes it
// at the next activation; a window that is not on the screen yet is
// activated once it is, as the compositor ignores a token for a surface it
// has not mapped. On X11 this is Qt's activateWindow alone.
#pragma once

#include <string>

class QWidget;

class zActivation {
public:
    // The token for the next activation (empty: none), replacing one that
    // waits. Overlong tokens or ones with control characters are dropped.
    static void SetToken(const std::string& strToken);
    // Activates the window pWindow (a top-level widget) with the waiting
    // token, if any.
    static void Activate(QWidget* pWindow);
    // Moves the focus from the program's active window to pWindow, another
    // of its windows (the dialog an activated owner waits for): on Wayland
    // with a token the program asks the compositor for itself, as no input
    // event may be at hand for Qt's own request.
    static void Handover(QWidget* pWindow);
    // Whether the platform is Qt's Wayland platform.
    static bool OnWayland();
};
