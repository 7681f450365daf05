// SPDX-License-Identifier: GPL-3.0-or-later
// A client of the compositor's xdg-activation-v1 global on a connection of
// its own (WAYLAND_DISPLAY): asks for a new activation token. A token is
// good for any surface of any client of that compositor, so the kit hands
// it to Qt's Wayland platform like one it was given from outside. Used where
// the program itself has the focus and moves it to another of its windows
// (the dialog an activated owner waits for), and by the tests as a launcher.
#pragma once

#include <string>

class XdgActivationClient {
public:
    // A fresh token with the application id strAppId (may be empty); empty
    // when there is no Wayland display, no xdg-activation global, or the
    // compositor refuses.
    static std::string RequestToken(const std::string& strAppId);
};
