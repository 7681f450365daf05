// The driver frame's thread with a connection written here: new settings
// end the running connection, and a connection made with the newest
// settings is never ended by a wake left over from them.
#include "lines/line_driver/line_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace lines
