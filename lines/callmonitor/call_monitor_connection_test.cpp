// SPDX-License-Identifier: GPL-3.0-or-later
// The call monitor line on the driver frame, linked in, with a fake
// resolver in place of the system's: a router name that resolves, and one
// that does not.
#include "lines/callmonitor/call_monitor_connection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "lines/line_driver/line_driver.h"
#include "testing/test_call_monitor.h"

namespace {

using line_test::FakeRouter;
using line_test::WaitFor;

// Names to 127.0.0.1 ports; every other name does not exist.
class FakeResolver : public lines::Resolver {
public:
    explicit FakeResolver(std::map<std::string, bool> mapKnown) : mapKnown_(std::move(mapKnown)) {}
    Result Resolve(const std::string& strHost, uint16_t wPort,
                   std::vector<sockaddr_storage>& aAddrs, const lines::StopSignal&) override {
        // Only the presence of the name counts; the bool stored with it is not read.
        if (!mapKnown_.count(strHost)) return Result::NotFound;
        sockaddr_storage ss{};
        sockaddr_in sa;
        // Called for the address it fills in. The descriptor it returns is not needed and is
        // closed at once.
        close(line_test::Loopback(wPort, &sa));
        std::memcpy(&ss, &sa, sizeof sa);
        aAddrs.push_back(ss);
        return Result::Ok;
    }

private:
    std::map<std::string, bool> mapKnown_;
};

// The driver with the real connection class over the fake resolver, to which only "router.test" is
// known.
struct Line {
    lines::LineDriver driver{std::make_unique<lines::CallMonitorConnection>(
        std::make_unique<FakeResolver>(std::map<std::string, bool>{{"router.test", true}}))};

    std::string State(uint16_t* pwState = nullptr) {
        char a[200];
        uint16_t w = driver.LineState(a, sizeof a);
        if (pwState) *pwState = w;
        return a;
    }
    // The entries refer to the driver's face, so the Line must outlive whatever uses them.
    line_test::CapiEntries Entries() {
        lines::CapiFace& f = driver.Face();
        return {[&f](void* p, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
                    return f.Register(p, a, b, c, d);
                },
                [&f](uint16_t w) { return f.Release(w); },
                [&f](uint16_t w, void* p) { return f.Put(w, p); },
                [&f](uint16_t w, void** pp) { return f.Get(w, pp); }};
    }
};

TEST(CallMonitorLine, AHostNameThatDoesNotResolveIsTheStateNotAnError) {
    Line line;
    EXPECT_EQ(line.driver.Configure("host", "fritz.box.invalid"), 0);
    EXPECT_EQ(line.driver.Installed(), 1);
    line_test::CapiApp app(line.Entries());
    ASSERT_NE(app.wApplId, 0);
    EXPECT_EQ(app.Listen(0x03FF), 0);
    uint16_t wState = 0;
    // The lambda stores the state number along with the text, so the number checked below belongs
    // to the text that matched.
    EXPECT_TRUE(WaitFor([&] {
        return line.State(&wState).find("Name nicht gefunden") != std::string::npos;
    })) << line.State();
    EXPECT_EQ(wState, 2);
    // rfind from position 0 is a test for a prefix: the text goes on with a waiting time that
    // varies. The literal is split after \xE4 because the 'c' that follows would be read as
    // another hex digit. The port 1012 is the default, as none was configured.
    EXPECT_EQ(line.State().rfind("Keine Verbindung zu fritz.box.invalid:1012 (Name nicht gefunden)"
                                 ", n\xE4"
                                 "chster Versuch in ",
                                 0),
              0u)
        << line.State();
    void* p = nullptr;
    EXPECT_EQ(app.Get(&p), 0x1006);
}

TEST(CallMonitorLine, ANameThatResolvesIsConnectedToAndNewSettingsRestartTheLine) {
    Line line;
    FakeRouter router;
    EXPECT_EQ(line.State(), "Nicht eingerichtet: kein Router angegeben");
    // The port is set first. Without a host the line counts as not set up, so the host that
    // follows starts it with the right port already in place.
    line.driver.Configure("port", std::to_string(router.Port()).c_str());
    line.driver.Configure("host", "router.test");
    ASSERT_TRUE(router.Accept());
    // Starts at a value that is not expected anywhere here, so the 0 checked below must have come
    // from LineState.
    uint16_t wState = 9;
    const std::string strWant = "Verbunden mit router.test:" + std::to_string(router.Port());
    EXPECT_TRUE(WaitFor([&] { return line.State(&wState).rfind(strWant, 0) == 0; }))
        << line.State();
    EXPECT_EQ(wState, 0);
    char a[180];
    line.driver.SerialNumber(a);
    EXPECT_EQ(std::string(a), "router.test:" + std::to_string(router.Port()));

    // Another port: the line leaves the router and tries the new one.
    line.driver.Configure("port", "0");
    // Port() gives 0 for this setting and Missing() reports it, so the state is 3, not set up, and
    // not the 2 of a failed connection.
    EXPECT_TRUE(WaitFor([&] {
        return line.State(&wState) == "Nicht eingerichtet: Port 0 ist ung\xFCltig";
    })) << line.State();
    EXPECT_EQ(wState, 3);
}

}  // namespace
