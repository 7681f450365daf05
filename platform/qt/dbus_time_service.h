// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's time service: org.freedesktop.timedate1 SetTime, absolute,
// with interactive authorisation allowed (the desktop may ask for a
// password). The answer is awaited in a nested event loop, so that the
// windows keep painting and the timers keep running, while no window of
// the program takes input.
#pragma once

#include <QDBusConnection>
#include <optional>

#include "platform/api/desktop_time_service.h"

class DbusTimeService : public DesktopTimeService {
public:
    // How long the service may take to answer, the user's authorisation
    // included.
    static constexpr int nAntwortMs = 30000;

    // The service on the system bus.
    DbusTimeService() = default;
    // The service on another bus with another time to answer, for tests,
    // which have no system bus.
    DbusTimeService(const QDBusConnection& rBus, int nAnswerMs) : bus(rBus), nMs(nAnswerMs) {}

    ClockResult SetRealtime(int64_t nMicroseconds) override;

private:
    std::optional<QDBusConnection> bus;  // none: the system bus
    int nMs = nAntwortMs;
};
