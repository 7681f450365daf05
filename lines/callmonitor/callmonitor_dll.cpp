// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI.DLL of the router's call monitor line: the CAPI 1.1 entry points and
// our own, on one driver object that the library's unloading destroys (its
// thread stopped and joined).
#include "lines/callmonitor/call_monitor_connection.h"
#include "lines/callmonitor/system_resolver.h"
#include "lines/line_driver/line_driver.h"

namespace {

lines::LineDriver& EntryDriver() {
    static lines::LineDriver d(
        std::make_unique<lines::CallMonitorConnection>(std::make_unique<lines::SystemResolver>()));
    return d;
}

auto& EntryFace() {
    return EntryDriver().Face();
}

}  // namespace

#include "lines/line_driver/line_entries.h"
