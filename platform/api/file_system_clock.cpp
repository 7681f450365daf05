// SPDX-License-Identifier: GPL-3.0-or-later
// Appends clock settings to the clock file.
#include "platform/api/file_system_clock.h"

#include <cstdio>

ClockResult FileSystemClock::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMinute,
                                         int nSecond, int nHundredths) {
    if (const ClockResult::Reason eCheck =
            CheckDateTime(nYear, nMonth, nDay, nHour, nMinute, nSecond, nHundredths);
        eCheck != ClockResult::Set)
        return ClockResult::Refused(eCheck);
    // Both lines in one write, so that the file never holds half a setting.
    const std::string str = TimeLine(nHour, nMinute, nSecond, nHundredths) + "\n" +
                            DateLine(nYear, nMonth, nDay) + "\n";
    FILE* f = std::fopen(strPath.c_str(), "ab");
    if (!f) return ClockResult::Refused(ClockResult::FileNotWritable, strPath);
    const bool bGeschrieben = std::fwrite(str.data(), 1, str.size(), f) == str.size();
    if (std::fclose(f) != 0 || !bGeschrieben)
        return ClockResult::Refused(ClockResult::FileNotWritable, strPath);
    return {};
}
