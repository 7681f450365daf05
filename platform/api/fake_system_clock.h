// SystemClock for tests: keeps the clock-file lines in memory; values the real
// clock would refuse leave no line.
#pragma once

#include <vector>

#include "platform/api/system_clock.h"

class FakeSystemClock : public SystemClock {
public:
    void SetTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths) override {
        if (IsValidTimeOfDay(nHour, nMinute, nSecond, nHundredths))
            aLines.push_back(TimeLine(nHour, nMinute, nSecond, nHundredths));
    }
    void SetDate(int nYear, int nMonth, int nDay) override {
        if (IsValidDate(nYear, nMonth, nDay)) aLines.push_back(DateLine(nYear, nMonth, nDay));
    }

    std::vector<std::string> aLines;
};
