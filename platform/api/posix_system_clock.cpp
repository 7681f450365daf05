// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the Linux clock from local date and time fields.
#include "platform/api/posix_system_clock.h"

#include <cerrno>

namespace {

int SetRealtimeClock(const struct timespec* pTime) {
    return clock_settime(CLOCK_REALTIME, pTime);
}

}  // namespace

PosixSystemClock::PosixSystemClock(DesktopTimeService* pFallback, SetTimeFunction fnSetTimeP)
    : pTimeService(pFallback), fnSetTime(fnSetTimeP ? fnSetTimeP : SetRealtimeClock) {}

ClockResult PosixSystemClock::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMinute,
                                          int nSecond, int nHundredths) {
    if (const ClockResult::Reason eCheck =
            CheckDateTime(nYear, nMonth, nDay, nHour, nMinute, nSecond, nHundredths);
        eCheck != ClockResult::Set)
        return ClockResult::Refused(eCheck);

    // mktime would move a local time that does not exist (the hour skipped
    // when summer time begins) to another one: such a time is refused.
    struct tm tmNew = {};
    tmNew.tm_year = nYear - 1900;
    tmNew.tm_mon = nMonth - 1;
    tmNew.tm_mday = nDay;
    tmNew.tm_hour = nHour;
    tmNew.tm_min = nMinute;
    tmNew.tm_sec = nSecond;
    tmNew.tm_isdst = -1;
    const time_t t = mktime(&tmNew);
    if (t == time_t(-1) || tmNew.tm_year != nYear - 1900 || tmNew.tm_mon != nMonth - 1 ||
        tmNew.tm_mday != nDay)
        return ClockResult::Refused(ClockResult::NoSuchDate);
    if (tmNew.tm_hour != nHour || tmNew.tm_min != nMinute || tmNew.tm_sec != nSecond)
        return ClockResult::Refused(ClockResult::NoSuchTime);

    struct timespec ts;
    ts.tv_sec = t;
    ts.tv_nsec = long(nHundredths) * 10000000L;
    if (fnSetTime(&ts) == 0) return {};
    if (errno == EINVAL) return ClockResult::Refused(ClockResult::NoSuchDate);
    if (errno != EPERM) return ClockResult::Refused(ClockResult::NoPermission);
    if (pTimeService == nullptr) return ClockResult::Refused(ClockResult::NoService);
    return pTimeService->SetRealtime(int64_t(t) * 1000000 + int64_t(nHundredths) * 10000);
}
