// SPDX-License-Identifier: GPL-3.0-or-later
// The driver frame's thread with connections written here: new settings
// end the running connection, and a connection made with the newest
// settings is never ended by a wake left over from them; the first state
// of a configured line; a line held back by a program that does not fetch.
#include "lines/line_driver/line_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "testing/fake_monotonic_clock.h"

namespace lines {
namespace {

// Counts the connections that find the stop already readable although no
// settings newer than theirs were made.
struct Counts {
    std::atomic<int> nLatest{0};  // the port the test configures next or last
    std::atomic<int> nRuns{0};
    std::atomic<int> nEndedForNothing{0};
};

class WatchingConnection : public LineConnection {
public:
    explicit WatchingConnection(Counts& c) : c_(c) {}
    bool bKnowsKey(const std::string& strKey) const override { return strKey == "port"; }
    std::string Missing(const LineSettings& s) const override {
        return s.count("port") ? "" : "kein Port";
    }
    std::string Target(const LineSettings& s) const override { return s.at("port"); }
    std::string Run(const LineSettings& s, LineEvents& ev, const StopSignal& stop) override {
        ++c_.nRuns;
        ev.Connected();
        if (stop.Wait(0) && std::stoi(s.at("port")) == c_.nLatest) ++c_.nEndedForNothing;
        stop.Wait(-1);
        return "angehalten";
    }
    const char* Name() const override { return "Test"; }
    const char* Manufacturer() const override { return "Test"; }
    const char* Version() const override { return "1"; }
    uint16_t Features() const override { return 0; }

private:
    Counts& c_;
};

TEST(LineDriver, NewSettingsEndTheConnectionAndLeaveNoWakeForTheNextOne) {
    Counts c;
    LineDriver driver(std::make_unique<WatchingConnection>(c));
    EXPECT_NE(driver.Installed(), 0);  // starts the thread
    // Settings that come while the thread reads them, again and again.
    for (int i = 1; i <= 2000; ++i) {
        c.nLatest = i;
        ASSERT_EQ(driver.Configure("port", std::to_string(i).c_str()), 0);
        if (i % 8 == 0) std::this_thread::yield();
    }
    // The last settings are connected and stay so.
    for (int i = 0; i < 1000 && c.nRuns == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    char a[200];
    uint16_t wState = 1;
    for (int i = 0; i < 1000 && wState != 0; ++i) {
        wState = driver.LineState(a, sizeof a);
        if (wState != 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(wState, 0) << a;
    EXPECT_GT(c.nRuns, 0);
    EXPECT_EQ(c.nEndedForNothing, 0);
}

// A line whose far end takes the first try's credentials and refuses the
// second's; it names its connected state itself.
class RefusingConnection : public LineConnection {
public:
    bool bKnowsKey(const std::string&) const override { return true; }
    std::string Missing(const LineSettings&) const override { return ""; }
    std::string Target(const LineSettings&) const override { return "anlage:5060"; }
    std::string ConnectedText(const LineSettings& s) const override {
        return "Angemeldet als " + (s.count("user") ? s.at("user") : std::string());
    }
    std::string Run(const LineSettings&, LineEvents& ev, const StopSignal& stop) override {
        if (nRuns_++ == 0) {
            ev.Connected();
            stop.Wait(-1);
            return "";
        }
        ev.CredentialsRefused("Anmeldung bei anlage abgelehnt (falsches Passwort?)");
        return "falsches Passwort?";
    }
    const char* Name() const override { return "Test"; }
    const char* Manufacturer() const override { return "Test"; }
    const char* Version() const override { return "1"; }
    uint16_t Features() const override { return 1; }

private:
    std::atomic<int> nRuns_{0};
};

TEST(LineDriver, ALineNamesItsConnectedStateAndRefusedCredentialsWaitTheLongestPause) {
    LineDriver driver(std::make_unique<RefusingConnection>());
    auto waitState = [&](uint16_t wWant, const std::string& strWant) {
        char a[200] = "";
        for (int i = 0; i < 1000; ++i) {
            if (driver.LineState(a, sizeof a) == wWant && std::string(a) == strWant) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << a;
        return false;
    };
    ASSERT_EQ(driver.Configure("user", "620"), 0);
    char a[200];
    for (int i = 0; i < 1000 && driver.LineState(a, sizeof a) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(std::string(a).rfind("Angemeldet als 620 seit ", 0), 0u) << a;
    // Newer settings whose credentials the far end refuses: the next try
    // waits the longest pause at once, and the state says why.
    ASSERT_EQ(driver.Configure("user", "621"), 0);
    waitState(2,
              "Anmeldung bei anlage abgelehnt (falsches Passwort?), n\xE4"
              "chster Versuch in " +
                  std::to_string(LineDriver::kMaxBackoffSeconds) + " s");
}

// Offers nCalls calls at once, then stays up until stopped, noting
// whether the frame asked it to hold back.
class BurstConnection : public LineConnection {
public:
    BurstConnection(uint32_t nCalls, std::atomic<bool>& bHeld) : nCalls_(nCalls), bHeld_(bHeld) {}
    bool bKnowsKey(const std::string& strKey) const override { return strKey == "port"; }
    std::string Missing(const LineSettings& s) const override {
        return s.count("port") ? "" : "kein Port";
    }
    std::string Target(const LineSettings& s) const override { return s.at("port"); }
    std::string Run(const LineSettings&, LineEvents& ev, const StopSignal& stop) override {
        if (nCalls_ == 0) {
            stop.Wait(-1);  // never gets through
            return "angehalten";
        }
        ev.Connected();
        for (uint32_t n = 0; n < nCalls_; ++n) ev.OfferCall(n, "0301", "5");
        bHeld_ = ev.bHoldBack();
        stop.Wait(-1);
        return "angehalten";
    }
    const char* Name() const override { return "Test"; }
    const char* Manufacturer() const override { return "Test"; }
    const char* Version() const override { return "1"; }
    uint16_t Features() const override { return 0; }

private:
    const uint32_t nCalls_;
    std::atomic<bool>& bHeld_;
};

TEST(LineDriver, AConfiguredLineSaysItConnectsBeforeItsFirstTry) {
    std::atomic<bool> bHeld{false};
    LineDriver driver(std::make_unique<BurstConnection>(0, bHeld));
    ASSERT_EQ(driver.Configure("port", "7"), 0);
    char a[200];
    EXPECT_EQ(driver.LineState(a, sizeof a), 1);
    EXPECT_STREQ(a, "Verbindung zu 7 wird aufgebaut");
}

// A line whose far end needs no setting (the CAPI of this PC).
class LocalConnection : public BurstConnection {
public:
    using BurstConnection::BurstConnection;
    std::string Missing(const LineSettings&) const override { return ""; }
    std::string Target(const LineSettings&) const override { return "CAPI dieses PCs"; }
};

TEST(LineDriver, ALineThatNeedsNoSettingsSaysItConnectsBeforeItsFirstTry) {
    std::atomic<bool> bHeld{false};
    LineDriver driver(std::make_unique<LocalConnection>(0, bHeld));
    char a[200];
    EXPECT_EQ(driver.LineState(a, sizeof a), 1);
    EXPECT_STREQ(a, "Verbindung zu CAPI dieses PCs wird aufgebaut");
}

TEST(LineDriver, AProgramThatDoesNotFetchHoldsTheLineBackAndTheStateSaysSoAfterAMinute) {
    FakeMonotonicClock clock;
    std::atomic<bool> bHeld{false};
    const uint32_t nCalls = uint32_t(CapiFace::kMaxBacklog) + 1;
    LineDriver driver(std::make_unique<BurstConnection>(nCalls, bHeld), &clock);
    std::vector<uint8_t> aBuffer(180);
    CapiFace& face = driver.Face();
    const uint16_t wApplId = face.Register(aBuffer.data(), 1, 0, 0, 0);
    std::vector<uint8_t> aListen = {
        17, 0, uint8_t(wApplId), 0, 0x05, 0x00, 0, 0, 0, 0x3F, 0, 0, 0, 0xFF, 0x03, 0xA2, 0x00};
    ASSERT_EQ(face.Put(wApplId, aListen.data()), 0);
    void* p = nullptr;
    ASSERT_EQ(face.Get(wApplId, &p), 0);  // LISTEN CONF
    ASSERT_EQ(driver.Configure("port", "7"), 0);
    char a[200];
    for (int i = 0; i < 1000 && !face.bHoldBack(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int i = 0; i < 1000 && !bHeld; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(bHeld);
    ASSERT_EQ(driver.LineState(a, sizeof a), 0);
    const std::string strUp = a;
    EXPECT_EQ(strUp.find(","), std::string::npos) << strUp;
    clock.Advance(LineDriver::kHeldBackNoticeMs);
    ASSERT_EQ(driver.LineState(a, sizeof a), 0);
    EXPECT_EQ(std::string(a), strUp + ", Anrufe warten seit 1 min auf Abholung");
    // Fetched: the notice goes.
    ASSERT_EQ(face.Get(wApplId, &p), 0);
    ASSERT_EQ(face.Get(wApplId, &p), 0);
    EXPECT_FALSE(face.bHoldBack());
    ASSERT_EQ(driver.LineState(a, sizeof a), 0);
    EXPECT_EQ(std::string(a), strUp);
}

}  // namespace
}  // namespace lines
