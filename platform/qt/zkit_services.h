// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the program's system services are chosen: files for
// the clock and the LED when RUFWACHT_CLOCK_FILE / RUFWACHT_LED_FILE say so,
// else the real clock (with the desktop time service), the sysfs LED, the
// X11 indicator or nothing; the session bus for the window registry and DDE
// (none without a bus); Qt for the screen metrics; posix_spawn and xdg-open.
#pragma once

#include <memory>

#include "platform/api/message_box.h"
#include "platform/api/system_services.h"
#include "platform/api/trace_console.h"

class zKitServices {
public:
    // Needs the zApp to exist.
    static SystemServices Create();
    // The message box of the kit (printing with RUFWACHT_MSGBOX=print).
    static std::unique_ptr<MessageBoxService> CreateMessageBox();
    // The "ISDN-Meldungen" window, or standard error without a display.
    static std::unique_ptr<TraceConsole> CreateTraceConsole();
};
