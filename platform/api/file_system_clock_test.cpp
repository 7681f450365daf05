// SPDX-License-Identifier: GPL-3.0-or-later
// The clock file: both lines of a setting in one step, nothing for values
// the clock would refuse, and a file that cannot be written as a refusal.
#include "platform/api/file_system_clock.h"

#include <gtest/gtest.h>

#include "testing/test_datei.h"
#include "testing/test_temp_dir.h"

namespace {

TEST(FileSystemClock, WritesWhatTheClockTakesAndRefusesTheRest) {
    TestTempDir temp;
    const std::string strFile = (temp.Path() / "clock.txt").string();
    FileSystemClock clock(strFile);
    struct Fall {
        int nJahr, nMonat, nTag, nStunde, nMinute, nHundertstel;
        ClockResult::Reason eReason;
    };
    const Fall aFaelle[] = {
        {1995, 5, 7, 14, 23, 0, ClockResult::Set},
        {2079, 12, 31, 23, 59, 99, ClockResult::Set},
        {1996, 2, 29, 0, 0, 0, ClockResult::Set},
        {2026, 2, 31, 12, 0, 0, ClockResult::NoSuchDate},
        {1995, 2, 29, 12, 0, 0, ClockResult::NoSuchDate},
        {1995, 13, 1, 12, 0, 0, ClockResult::NoSuchDate},
        {1979, 12, 31, 12, 0, 0, ClockResult::NoSuchDate},
        {1995, 5, 7, 24, 0, 0, ClockResult::NoSuchTime},
        {1995, 5, 7, 9, 60, 0, ClockResult::NoSuchTime},
        {1995, 5, 7, 9, 0, 100, ClockResult::NoSuchTime},
    };
    for (const Fall& f : aFaelle) {
        const ClockResult r =
            clock.SetDateTime(f.nJahr, f.nMonat, f.nTag, f.nStunde, f.nMinute, 0, f.nHundertstel);
        EXPECT_EQ(r.eReason, f.eReason)
            << f.nJahr << "-" << f.nMonat << "-" << f.nTag << " " << f.nStunde << ":" << f.nMinute;
        EXPECT_EQ(r.strDetail, "");
    }
    EXPECT_EQ(ReadTestFile(strFile),
              "time 14:23:00.00\ndate 1995-05-07\ntime 23:59:00.99\ndate 2079-12-31\n"
              "time 00:00:00.00\ndate 1996-02-29\n");
}

TEST(FileSystemClock, AFileThatCannotBeWrittenIsARefusalWithItsPath) {
    TestTempDir temp;
    const std::string strFile = (temp.Path() / "missing" / "clock.txt").string();
    FileSystemClock clock(strFile);
    const ClockResult r = clock.SetDateTime(2026, 12, 20, 11, 50, 0, 0);
    EXPECT_EQ(r.eReason, ClockResult::FileNotWritable);
    EXPECT_EQ(r.strDetail, strFile);
    // A date that does not exist is told as such, before the file is tried.
    EXPECT_EQ(clock.SetDateTime(2026, 2, 31, 11, 50, 0, 0).eReason, ClockResult::NoSuchDate);
}

}  // namespace
