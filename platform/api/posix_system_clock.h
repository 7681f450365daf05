// SPDX-License-Identifier: GPL-3.0-or-later
// SystemClock on Linux: one clock_settime when permitted, else one request
// to the desktop's time service.
#pragma once

#include <time.h>

#include <cstdint>

#include "platform/api/desktop_time_service.h"
#include "platform/api/system_clock.h"

class PosixSystemClock : public SystemClock {
public:
    // Sets CLOCK_REALTIME; 0 or -1 with errno, as clock_settime.
    using SetTimeFunction = int (*)(const struct timespec*);

    // pFallback may be null (no desktop time service). fnSetTime is
    // clock_settime on CLOCK_REALTIME unless a test gives another.
    explicit PosixSystemClock(DesktopTimeService* pFallback, SetTimeFunction fnSetTime = nullptr);

    ClockResult SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond,
                            int nHundredths) override;

private:
    DesktopTimeService* pTimeService;
    SetTimeFunction fnSetTime;
};
