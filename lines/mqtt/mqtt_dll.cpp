// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI.DLL of the MQTT line (the calls another monitor publishes): the
// CAPI 1.1 entry points and our own, on one driver object that the
// library's unloading destroys (its thread stopped and joined).
#include <ctime>

#include "lines/line_driver/line_driver.h"
#include "lines/mqtt/mqtt_connection.h"

namespace {

lines::LineDriver& EntryDriver() {
    static lines::LineDriver d(
        std::make_unique<lines::MqttConnection>([] { return int64_t(time(nullptr)); }));
    return d;
}

auto& EntryFace() {
    return EntryDriver().Face();
}

}  // namespace

#include "lines/line_driver/line_entries.h"
