// Sets the Linux clock from local date and time fields.
#include "platform/api/posix_system_clock.h"

#include <time.h>

void PosixSystemClock::SetTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths) {
    if (!IsValidTimeOfDay(nHour, nMinute, nSecond, nHundredths)) return;
    time_t tNow = time(nullptr);
    struct tm tmNow;
    localtime_r(&tNow, &tmNow);
    SetLocal(tmNow.tm_year + 1900, tmNow.tm_mon + 1, tmNow.tm_mday, nHour, nMinute, nSecond,
             int64_t(nHundredths) * 10000);
}

void PosixSystemClock::SetDate(int nYear, int nMonth, int nDay) {
    if (!IsValidDate(nYear, nMonth, nDay)) return;
    struct timespec tsNow;
    clock_gettime(CLOCK_REALTIME, &tsNow);
    struct tm tmNow;
    localtime_r(&tsNow.tv_sec, &tmNow);
    SetLocal(nYear, nMonth, nDay, tmNow.tm_hour, tmNow.tm_min, tmNow.tm_sec, tsNow.tv_nsec / 1000);
}

void PosixSystemClock::SetLocal(int nYear, int nMonth, int nDay, int nHour, int nMinute,
                                int nSecond, int64_t nMicroseconds) {
    struct tm tmNew = {};
    tmNew.tm_year = nYear - 1900;
    tmNew.tm_mon = nMonth - 1;
    tmNew.tm_mday = nDay;
    tmNew.tm_hour = nHour;
    tmNew.tm_min = nMinute;
    tmNew.tm_sec = nSecond;
    tmNew.tm_isdst = -1;
    time_t t = mktime(&tmNew);
    if (t == time_t(-1)) return;

    struct timespec ts;
    ts.tv_sec = t;
    ts.tv_nsec = long(nMicroseconds * 1000);
    if (clock_settime(CLOCK_REALTIME, &ts) == 0) return;
    if (pTimeService) pTimeService->SetRealtime(int64_t(t) * 1000000 + nMicroseconds);
}
