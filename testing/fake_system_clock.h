// SPDX-License-Identifier: GPL-3.0-or-later
// SystemClock for tests: keeps the clock-file lines in memory; values the real
// clock would refuse leave no line. A test may make it refuse with a reason.
#pragma once

#include <vector>

#include "platform/api/system_clock.h"

class FakeSystemClock : public SystemClock {
public:
    ClockResult SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond,
                            int nHundredths) override {
        if (const ClockResult::Reason eCheck =
                CheckDateTime(nYear, nMonth, nDay, nHour, nMinute, nSecond, nHundredths);
            eCheck != ClockResult::Set)
            return ClockResult::Refused(eCheck);
        if (!refusal.IsSet()) return refusal;
        aLines.push_back(TimeLine(nHour, nMinute, nSecond, nHundredths));
        aLines.push_back(DateLine(nYear, nMonth, nDay));
        return {};
    }

    std::vector<std::string> aLines;
    ClockResult refusal;  // what the clock answers to valid values; Set: it takes them
};
