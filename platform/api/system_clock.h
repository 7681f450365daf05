// Setting the system clock's time of day and date (local time), where DOS had
// its set-time and set-date services. A value the clock refuses leaves that
// part of the clock unchanged, without a message.
#pragma once

#include <string>

class SystemClock {
public:
    virtual ~SystemClock() = default;

    virtual void SetTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths) = 0;
    virtual void SetDate(int nYear, int nMonth, int nDay) = 0;

    // The values the DOS services took: hour 0-23, minute and second 0-59,
    // hundredths 0-99; year 1980-2099, month 1-12, a day the month has.
    static bool IsValidTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths);
    static bool IsValidDate(int nYear, int nMonth, int nDay);

    // The lines of the clock file: "time HH:MM:SS.cc" and "date YYYY-MM-DD".
    static std::string TimeLine(int nHour, int nMinute, int nSecond, int nHundredths);
    static std::string DateLine(int nYear, int nMonth, int nDay);
};
