// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's time service (org.freedesktop.timedate1), which may set the
// clock when the program itself may not. The kit provides it.
#pragma once

#include <cstdint>

#include "platform/api/system_clock.h"

class DesktopTimeService {
public:
    virtual ~DesktopTimeService() = default;

    // Sets the clock to the given microseconds since 1970 (UTC), the user
    // being asked for authorisation where the service wants that; returns
    // when the service has answered or its time is up.
    virtual ClockResult SetRealtime(int64_t nMicroseconds) = 0;
};
