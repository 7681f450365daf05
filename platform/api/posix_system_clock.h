// SystemClock on Linux: clock_settime when permitted, else the desktop's time
// service; refusals are silent.
#pragma once

#include <cstdint>

#include "platform/api/desktop_time_service.h"
#include "platform/api/system_clock.h"

class PosixSystemClock : public SystemClock {
public:
    // pFallback may be null (no desktop time service).
    explicit PosixSystemClock(DesktopTimeService* pFallback) : pTimeService(pFallback) {}

    void SetTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths) override;
    void SetDate(int nYear, int nMonth, int nDay) override;

private:
    void SetLocal(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond,
                  int64_t nMicroseconds);

    DesktopTimeService* pTimeService;
};
