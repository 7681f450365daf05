// SPDX-License-Identifier: GPL-3.0-or-later
// The operating-system services the program uses, gathered so that they are
// chosen in one place (the kit's choice for the real desktop, fakes in tests)
// and handed to the objects that need them.
#pragma once

#include <memory>

#include "platform/api/dde_transport.h"
#include "platform/api/desktop_notifier.h"
#include "platform/api/program_start.h"
#include "platform/api/screen_metrics.h"
#include "platform/api/scroll_led.h"
#include "platform/api/system_clock.h"
#include "platform/api/text_editor.h"
#include "platform/api/window_registry.h"

struct SystemServices {
    std::unique_ptr<ProgramStart> pProgramStart;
    std::unique_ptr<TextEditor> pTextEditor;
    std::unique_ptr<SystemClock> pClock;
    std::unique_ptr<ScrollLed> pScrollLed;
    std::unique_ptr<ScreenMetrics> pScreenMetrics;
    std::unique_ptr<WindowRegistry> pWindowRegistry;
    std::unique_ptr<DdeTransport> pDdeTransport;  // null: no session bus, no DDE
    std::unique_ptr<DesktopNotifier> pNotifier;   // null: no notifications
};
