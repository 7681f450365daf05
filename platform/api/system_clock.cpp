// Range checks and clock-file lines shared by every SystemClock.
#include "platform/api/system_clock.h"

#include <cstdio>

bool SystemClock::IsValidTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths) {
    return nHour >= 0 && nHour <= 23 && nMinute >= 0 && nMinute <= 59 && nSecond >= 0 &&
           nSecond <= 59 && nHundredths >= 0 && nHundredths <= 99;
}

bool SystemClock::IsValidDate(int nYear, int nMonth, int nDay) {
    if (nYear < 1980 || nYear > 2099 || nMonth < 1 || nMonth > 12 || nDay < 1) return false;
    static const int aDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int nMax = aDays[nMonth - 1];
    bool bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    if (nMonth == 2 && bLeap) nMax = 29;
    return nDay <= nMax;
}

ClockResult::Reason SystemClock::CheckDateTime(int nYear, int nMonth, int nDay, int nHour,
                                               int nMinute, int nSecond, int nHundredths) {
    if (!IsValidDate(nYear, nMonth, nDay)) return ClockResult::NoSuchDate;
    if (!IsValidTimeOfDay(nHour, nMinute, nSecond, nHundredths)) return ClockResult::NoSuchTime;
    return ClockResult::Set;
}

std::string SystemClock::TimeLine(int nHour, int nMinute, int nSecond, int nHundredths) {
    char sz[40];
    std::snprintf(sz, sizeof sz, "time %02d:%02d:%02d.%02d", nHour, nMinute, nSecond, nHundredths);
    return sz;
}

std::string SystemClock::DateLine(int nYear, int nMonth, int nDay) {
    char sz[40];
    std::snprintf(sz, sizeof sz, "date %04d-%02d-%02d", nYear, nMonth, nDay);
    return sz;
}
