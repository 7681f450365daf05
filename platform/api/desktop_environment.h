// SPDX-License-Identifier: GPL-3.0-or-later
// Which desktop a start of the monitor would open its windows on, read from
// the environment and the command line, and the messages for standard error
// when there is none or the one named does not start.
#pragma once

#include <string>

struct DesktopEnvironment {
    std::string strPlatform;  // QT_QPA_PLATFORM, or the value of -platform
    std::string strDisplay;   // DISPLAY
    std::string strWayland;   // WAYLAND_DISPLAY

    // The values of this process; a -platform (or --platform) argument wins
    // over QT_QPA_PLATFORM, as it does for Qt.
    static DesktopEnvironment Of(int argc, const char* const* argv);

    // Empty when a platform is given or a display is named; else why the
    // monitor cannot start (Windows-1252, one line with its end).
    std::string MissingMessage() const;

    // Why the named platform or display did not start (Windows-1252, one
    // line with its end).
    std::string FailedMessage() const;
};
