// SPDX-License-Identifier: GPL-3.0-or-later
// wayland_token: prints a fresh xdg-activation token of the compositor that
// WAYLAND_DISPLAY names, as a launcher hands one to the program it starts;
// status 1 when there is none.
#include <cstdio>

#include "platform/qt/xdg_activation_client.h"

int main(int argc, char** argv) {
    const std::string strToken = XdgActivationClient::RequestToken(argc > 1 ? argv[1] : "");
    if (strToken.empty()) return 1;
    std::printf("%s\n", strToken.c_str());
    return 0;
}
