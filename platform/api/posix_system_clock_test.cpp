// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux clock without touching it: the clock_settime it would make
// (one, for date and time together), the time service asked once when the
// program may not set the clock, and the values refused before either.
#include "platform/api/posix_system_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// What the stand-in for clock_settime was given, and how it answers.
std::vector<struct timespec> aGesetzt;
int nFehler = 0;

int SetTimeStandIn(const struct timespec* pTime) {
    aGesetzt.push_back(*pTime);
    if (nFehler == 0) return 0;
    errno = nFehler;
    return -1;
}

class RecordingTimeService : public DesktopTimeService {
public:
    ClockResult SetRealtime(int64_t nMicroseconds) override {
        aMikro.push_back(nMicroseconds);
        return antwort;
    }
    std::vector<int64_t> aMikro;
    ClockResult antwort;
};

class PosixSystemClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* psz = std::getenv("TZ");
        bHatteTz = psz != nullptr;
        if (psz) strTz = psz;
        // Central European time with its summer time, without tzdata.
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
        aGesetzt.clear();
        nFehler = 0;
    }
    void TearDown() override {
        if (bHatteTz)
            ::setenv("TZ", strTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    bool bHatteTz = false;
    std::string strTz;
    RecordingTimeService service;
    PosixSystemClock clock{&service, SetTimeStandIn};
};

TEST_F(PosixSystemClockTest, SetsDateAndTimeInOneStep) {
    // 20.12.2026 12:50:00.25 in Central European time is 11:50 UTC.
    EXPECT_TRUE(clock.SetDateTime(2026, 12, 20, 12, 50, 0, 25).IsSet());
    ASSERT_EQ(aGesetzt.size(), 1u);
    EXPECT_EQ(aGesetzt[0].tv_sec, 1797767400);
    EXPECT_EQ(aGesetzt[0].tv_nsec, 250000000);
    EXPECT_TRUE(service.aMikro.empty());
}

TEST_F(PosixSystemClockTest, WithoutPermissionTheTimeServiceIsAskedOnce) {
    nFehler = EPERM;
    service.antwort =
        ClockResult::Refused(ClockResult::ServiceRefused, "org.freedesktop.timedate1.Error");
    const ClockResult r = clock.SetDateTime(2026, 12, 20, 12, 50, 0, 25);
    EXPECT_EQ(r.eReason, ClockResult::ServiceRefused);
    EXPECT_EQ(r.strDetail, "org.freedesktop.timedate1.Error");
    EXPECT_EQ(aGesetzt.size(), 1u);
    EXPECT_EQ(service.aMikro, (std::vector<int64_t>{1797767400250000}));

    PosixSystemClock ohneDienst(nullptr, SetTimeStandIn);
    EXPECT_EQ(ohneDienst.SetDateTime(2026, 12, 20, 12, 50, 0, 0).eReason, ClockResult::NoService);
}

TEST_F(PosixSystemClockTest, ImpossibleValuesSetNothing) {
    struct Fall {
        int nJahr, nMonat, nTag, nStunde, nMinute;
        ClockResult::Reason eReason;
    };
    const Fall aFaelle[] = {
        {2026, 2, 31, 12, 0, ClockResult::NoSuchDate},    // not moved to 3 March
        {2026, 12, 20, 25, 0, ClockResult::NoSuchTime},   // hour 25
        {2026, 12, 20, 12, 61, ClockResult::NoSuchTime},  // minute 61
        {2026, 0, 20, 12, 0, ClockResult::NoSuchDate},    // month 0
        {2026, 3, 29, 2, 30, ClockResult::NoSuchTime},  // the hour skipped when summer time begins
    };
    for (const Fall& f : aFaelle) {
        EXPECT_EQ(clock.SetDateTime(f.nJahr, f.nMonat, f.nTag, f.nStunde, f.nMinute, 0, 0).eReason,
                  f.eReason)
            << f.nJahr << "-" << f.nMonat << "-" << f.nTag << " " << f.nStunde << ":" << f.nMinute;
    }
    EXPECT_TRUE(aGesetzt.empty());
    EXPECT_TRUE(service.aMikro.empty());
}

}  // namespace
