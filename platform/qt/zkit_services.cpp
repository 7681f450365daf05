// SPDX-License-Identifier: GPL-3.0-or-later
// Chooses the system services for the running desktop.
#include "platform/qt/zkit_services.h"

#include <QGuiApplication>
#include <cstdlib>

#include "platform/api/file_scroll_led.h"
#include "platform/api/file_system_clock.h"
#include "platform/api/null_scroll_led.h"
#include "platform/api/posix_program_start.h"
#include "platform/api/posix_system_clock.h"
#include "platform/api/stderr_trace_console.h"
#include "platform/api/sysfs_scroll_led.h"
#include "platform/api/x11_scroll_led.h"
#include "platform/api/xdg_text_editor.h"
#include "platform/qt/dbus_dde_transport.h"
#include "platform/qt/dbus_notifications.h"
#include "platform/qt/dbus_time_service.h"
#include "platform/qt/dbus_window_registry.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/qt/zmessage_box.h"
#include "platform/qt/ztrace_console_window.h"

namespace {

// Picks an implementation for each system service and hands it over as an owned pointer. For the
// clock and the LED an environment variable naming a file comes first, and one that is set but
// empty counts as unset. The LED is then probed by creating each candidate and asking its bValid,
// down to one that does nothing. Two small classes bundle a service with the helper it needs, so
// that both live equally long.
const char* EnvFile(const char* szName) {
    const char* sz = std::getenv(szName);
    return sz && *sz ? sz : nullptr;
}

// The program start that also owns the text editor using it.
class XdgEditorWithStart : public TextEditor {
public:
    int OpenTextFile(const std::string& strPath) override { return editor.OpenTextFile(strPath); }

private:
    // Must stay above the editor: members are built in this order and destroyed in reverse, so the
    // start exists for the editor's whole life.
    PosixProgramStart start;
    XdgTextEditor editor{start};
};

// A clock that owns its desktop time service.
class LinuxClock : public SystemClock {
public:
    ClockResult SetDateTime(int y, int mo, int d, int h, int mi, int s, int cs) override {
        return clock.SetDateTime(y, mo, d, h, mi, s, cs);
    }

private:
    // Declared before the clock, which is given its address, and therefore destroyed after it.
    DbusTimeService service;
    PosixSystemClock clock{&service};
};

std::unique_ptr<ScrollLed> ChooseScrollLed() {
    if (const char* sz = EnvFile("RUFWACHT_LED_FILE")) return std::make_unique<FileScrollLed>(sz);
    // The order is the preference: the X11 indicator is tried only when the sysfs LED is not
    // valid, and a rejected candidate is destroyed on the way out.
    auto pSysfs = std::make_unique<SysfsScrollLed>();
    if (pSysfs->bValid) return pSysfs;
    auto pX11 = std::make_unique<X11ScrollLed>();
    if (pX11->bValid) return pX11;
    return std::make_unique<NullScrollLed>();
}

}  // namespace

SystemServices zKitServices::Create() {
    SystemServices s;
    s.pProgramStart = std::make_unique<PosixProgramStart>();
    // Brings its own program start instead of using pProgramStart, so neither service depends on
    // the other's lifetime.
    s.pTextEditor = std::make_unique<XdgEditorWithStart>();
    if (const char* sz = EnvFile("RUFWACHT_CLOCK_FILE"))
        s.pClock = std::make_unique<FileSystemClock>(sz);
    else
        s.pClock = std::make_unique<LinuxClock>();
    s.pScrollLed = ChooseScrollLed();
    s.pScreenMetrics = std::make_unique<QtScreenMetrics>();
    s.pWindowRegistry = std::make_unique<DbusWindowRegistry>();
    // Without a session bus this pointer and the notifier stay null, so users of the services have
    // to test them.
    if (DbusDdeTransport::SessionBusAvailable())
        s.pDdeTransport = std::make_unique<DbusDdeTransport>();
    if (DbusDdeTransport::SessionBusAvailable())
        s.pNotifier = std::make_unique<DbusNotifications>("org.rufwacht.Rufwacht");
    return s;
}

std::unique_ptr<MessageBoxService> zKitServices::CreateMessageBox() {
    return std::make_unique<zMessageBox>();
}

std::unique_ptr<TraceConsole> zKitServices::CreateTraceConsole() {
    // Qt's offscreen and minimal platforms show no windows, so the trace would be invisible there.
    if (!qApp || QGuiApplication::platformName() == "offscreen" ||
        QGuiApplication::platformName() == "minimal")
        return std::make_unique<StderrTraceConsole>();
    return std::make_unique<zTraceConsoleWindow>();
}
