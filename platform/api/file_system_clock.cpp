// Appends clock settings to the clock file.
#include "platform/api/file_system_clock.h"

#include <cstdio>

void FileSystemClock::SetTimeOfDay(int nHour, int nMinute, int nSecond, int nHundredths) {
    if (IsValidTimeOfDay(nHour, nMinute, nSecond, nHundredths))
        AppendLine(TimeLine(nHour, nMinute, nSecond, nHundredths));
}

void FileSystemClock::SetDate(int nYear, int nMonth, int nDay) {
    if (IsValidDate(nYear, nMonth, nDay)) AppendLine(DateLine(nYear, nMonth, nDay));
}

void FileSystemClock::AppendLine(const std::string& strLine) {
    FILE* f = std::fopen(strPath.c_str(), "ab");
    if (!f) return;
    std::fprintf(f, "%s\n", strLine.c_str());
    std::fclose(f);
}
