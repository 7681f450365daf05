// SPDX-License-Identifier: GPL-3.0-or-later
// SystemClock that appends "time HH:MM:SS.cc" and "date YYYY-MM-DD" lines to
// a file instead of touching the clock (RUFWACHT_CLOCK_FILE, for tests).
// Values the real clock would refuse write no line; a file that cannot be
// written is a refused clock.
#pragma once

#include "platform/api/system_clock.h"

class FileSystemClock : public SystemClock {
public:
    explicit FileSystemClock(std::string strFile) : strPath(std::move(strFile)) {}

    ClockResult SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond,
                            int nHundredths) override;

private:
    std::string strPath;
};
