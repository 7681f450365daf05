// SystemClock that appends "time HH:MM:SS.cc" and "date YYYY-MM-DD" lines to
// a file instead of touching the clock (RUFWACHT_CLOCK_FILE, for tests).
// Values the real clock would refuse write no line.
#pragma once

#include "platform/api/system_clock.h"

class FileSystemClock : public SystemClock {
public:
    explicit FileSystemClock(std::string strFile) : strPath(std::move(strFile)) {}

    void SetTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths) override;
    void SetDate(int nYear, int nMonth, int nDay) override;

private:
    void AppendLine(const std::string& strLine);

    std::string strPath;
};
