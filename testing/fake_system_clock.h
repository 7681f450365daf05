// SystemClock for tests: keeps the clock-file lines in memory; values the real
// clock would refuse leave no line. A test may make it refuse with a reason.
#pragma once

#include <vector>

#include "platform/api/system_clock.h"

class FakeSystemClock : public SystemClock {
public:
    ClockResult SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond,
                            int nHundredths) override {
        if (!IsValidDate(nYear, nMonth, nDay) ||
            !IsValidTimeOfDay(nHour, nMinute, nSecond, nHundredths))
            return ClockResult::Refused(ClockResult::NoSuchDate);
        if (!refusal.IsSet()) return refusal;
        aLines.push_back(TimeLine(nHour, nMinute, nSecond, nHundredths));
        aLines.push_back(DateLine(nYear, nMonth, nDay));
        return {};
    }

    std::vector<std::string> aLines;
    ClockResult refusal;  // what the clock answers to valid values; Set: it takes them
};
