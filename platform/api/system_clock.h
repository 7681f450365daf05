// SPDX-License-Identifier: GPL-3.0-or-later
// Setting the system clock's date and time of day (local time), where DOS
// had its set-time and set-date services. Date and time are checked
// together and set in one step; the clock tells whether it worked and, if
// not, why.
#pragma once

#include <string>
#include <utility>

// Why the clock was not set; strDetail carries what the reason names (the
// time service's D-Bus error name, the clock file's path).
struct ClockResult {
    enum Reason {
        Set,             // the clock was set
        NoPermission,    // neither the program nor the time service may set it
        ServiceRefused,  // the time service said no (strDetail: its D-Bus error name)
        NoService,       // no time service to ask
        NoAnswer,        // the time service did not answer in time
        NoSuchDate,      // the date does not exist; nothing was set
        NoSuchTime,      // the time of day does not exist; nothing was set
        FileNotWritable  // the clock file cannot be written (strDetail: its path)
    };

    Reason eReason = Set;
    std::string strDetail;

    bool IsSet() const { return eReason == Set; }
    static ClockResult Refused(Reason eReason, std::string strDetail = {}) {
        return ClockResult{eReason, std::move(strDetail)};
    }
};

class SystemClock {
public:
    virtual ~SystemClock() = default;

    // Sets date and time of day at once, after both were checked: a date
    // the clock does not take sets nothing and gives NoSuchDate, a time of
    // day it does not take NoSuchTime.
    virtual ClockResult SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMinute,
                                    int nSecond, int nHundredths) = 0;

    // The values the DOS services took: hour 0-23, minute and second 0-59,
    // hundredths 0-99; year 1980-2099, month 1-12, a day the month has.
    static bool IsValidTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths);
    static bool IsValidDate(int nYear, int nMonth, int nDay);
    // Both checks at once: NoSuchDate for a date that does not exist (first,
    // when neither does), NoSuchTime for a time of day, else Set.
    static ClockResult::Reason CheckDateTime(int nYear, int nMonth, int nDay, int nHour,
                                             int nMinute, int nSecond, int nHundredths);

    // The lines of the clock file: "time HH:MM:SS.cc" and "date YYYY-MM-DD".
    static std::string TimeLine(int nHour, int nMinute, int nSecond, int nHundredths);
    static std::string DateLine(int nYear, int nMonth, int nDay);
};
