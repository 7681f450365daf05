// SPDX-License-Identifier: GPL-3.0-or-later
// Range checks and clock-file lines shared by every SystemClock.
#include "platform/api/system_clock.h"

#include <chrono>
#include <cstdio>

// Decides whether a date and a time of day are acceptable and formats both as text lines, keeping
// no state. The line functions check nothing themselves, so values belong through CheckDateTime
// first.
bool SystemClock::IsValidTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths) {
    return nHour >= 0 && nHour <= 23 && nMinute >= 0 && nMinute <= 59 && nSecond >= 0 &&
           nSecond <= 59 && nHundredths >= 0 && nHundredths <= 99;
}

bool SystemClock::IsValidDate(int nYear, int nMonth, int nDay) {
    // These limits come before the chrono types, whose month and day hold only small numbers: a
    // month of 257 might otherwise pass as 1.
    if (nYear < 1980 || nYear > 2099 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31)
        return false;
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    return std::chrono::year_month_day{std::chrono::year{nYear},
                                       std::chrono::month{unsigned(nMonth)},
                                       std::chrono::day{unsigned(nDay)}}
        .ok();
}

ClockResult::Reason SystemClock::CheckDateTime(int nYear, int nMonth, int nDay, int nHour,
                                               int nMinute, int nSecond, int nHundredths) {
    if (!IsValidDate(nYear, nMonth, nDay)) return ClockResult::NoSuchDate;
    if (!IsValidTimeOfDay(nHour, nMinute, nSecond, nHundredths)) return ClockResult::NoSuchTime;
    return ClockResult::Set;
}

std::string SystemClock::TimeLine(int nHour, int nMinute, int nSecond, int nHundredths) {
    char sz[40];
    // Zero padding keeps the columns fixed: 9, 5, 3, 7 gives "time 09:05:03.07".
    std::snprintf(sz, sizeof sz, "time %02d:%02d:%02d.%02d", nHour, nMinute, nSecond, nHundredths);
    return sz;
}

std::string SystemClock::DateLine(int nYear, int nMonth, int nDay) {
    char sz[40];
    std::snprintf(sz, sizeof sz, "date %04d-%02d-%02d", nYear, nMonth, nDay);
    return sz;
}
