// SPDX-License-Identifier: GPL-3.0-or-later
// isdnsim's command line: help texts, clear refusals of bad arguments with
// exit status 2, no exchange reachable, and the status listing.
#include "testing/test_leitung.h"

namespace sim_test {
namespace {

TEST(IsdnsimKommando, HelpForEveryCommand) {
    // The first element names its type because the braced list deduces its element type from it;
    // the bare braces after it are then converted.
    for (std::vector<std::string> a : {std::vector<std::string>{"isdnsim", "--help"},
                                       {"isdnsim", "serve", "--help"},
                                       {"isdnsim", "call", "--help"},
                                       {"isdnsim", "date", "--help"},
                                       {"isdnsim", "status", "--help"},
                                       {"isdnsim", "fault", "--help"}}) {
        TestRun l = RunTestProgram(a);
        EXPECT_EQ(l.nStatus, 0) << a.back();
        // rfind with position 0 can match only at the very start, so this tests for a prefix and
        // not for the text somewhere in the output.
        EXPECT_EQ(l.strAus.rfind("usage: isdnsim", 0), 0u) << a[1];
    }
}

// Many cases sit just past a limit: 256 for a byte, 65536 for a port, 121 digits where 120 are
// allowed, two digits for an EAZ. They must be refused before a connection is tried; a missing
// exchange would give 1, not 2.
TEST(IsdnsimKommando, BadArgumentsExitWithStatus2) {
    const std::vector<std::vector<std::string>> aFaelle = {
        {"isdnsim"},
        {"isdnsim", "frobnicate"},
        {"isdnsim", "call"},
        {"isdnsim", "call", "1", "2"},
        {"isdnsim", "call", "1", "--si", "256"},
        {"isdnsim", "call", "1", "--eaz", "12"},
        {"isdnsim", "call", "1", "--ring"},
        {"isdnsim", "call", "1", "--ring", "-1"},
        {"isdnsim", "call", "1", "--type", "zwei"},
        {"isdnsim", "call", std::string(121, '1')},
        {"isdnsim", "serve", "--own-number", "12a"},
        {"isdnsim", "serve", "--bogus"},
        {"isdnsim", "serve", "--callmonitor", "65536"},
        {"isdnsim", "serve", "--callmonitor"},
        {"isdnsim", "date"},
        {"isdnsim", "status", "extra"},
        {"isdnsim", "fault"},
        {"isdnsim", "fault", "down"},
        {"isdnsim", "fault", "listen-info", "0"},
        {"isdnsim", "fault", "melt"},
        {"isdnsim", "fault", "refuse-tcp"},
        {"isdnsim", "fault", "drop-tcp", "1"},
    };
    for (const auto& a : aFaelle) {
        std::string strWas;
        // Cut to 12 characters per word so that the number of 121 digits does not fill the failure
        // message.
        for (const auto& s : a) strWas += s.substr(0, 12) + " ";
        EXPECT_EQ(RunTestProgram(a).nStatus, 2) << strWas;
    }
}

TEST(IsdnsimKommando, ACallMonitorThatCannotListenEndsServeWithStatus1) {
    // The command line itself is valid, as Serve takes the --bind text unchecked. The failure
    // comes from running the server, hence 1 and not 2.
    EXPECT_EQ(RunTestProgram({"isdnsim", "serve", "--socket", "cm.sock", "--callmonitor", "1012",
                              "--bind", "not-an-address"})
                  .nStatus,
              1);
}

TEST(IsdnsimKommando, WithoutExchangeCommandsFail) {
    // The arguments are good, so these runs get as far as connecting, and Frage's -1 becomes
    // status 1.
    EXPECT_EQ(RunTestProgram({"isdnsim", "status", "--socket", "nirgends.sock"}).nStatus, 1);
    EXPECT_EQ(RunTestProgram({"isdnsim", "call", "1", "--socket", "nirgends.sock"}).nStatus, 1);
}

TEST_F(LeitungTest, StatusListsApplicationsMasksAndCalls) {
    Anwendung a(3, 1, 2, 130);
    // The masks must let the call through: 0x0003 has bit 1 set for EAZ 1, and 0x00A2 has bits 1,
    // 5 and 7, of which bit 1 matches the default service indicator of call.
    ASSERT_EQ(a.Listen(0x0003, 0x00A2, 0x3F), 0);
    auto r = Anruf({"0891", "--eaz", "1", "--ring", "1"});
    // Takes the CONNECT indication first, so the call is known to be ringing and the application's
    // queue is back to 0 of 3 when the status is asked.
    a.Erwarte(0x02, 0x02);
    TestRun l = RunTestProgram({"isdnsim", "status"});
    EXPECT_EQ(l.nStatus, 0);
    EXPECT_NE(l.strAus.find("appl 1 CAPI 1.1 queue 0 of 3 lost 0 listen info 0x0000003f eaz 0x0003 "
                            "si 0x00a2"),
              std::string::npos)
        << l.strAus;
    EXPECT_NE(l.strAus.find("call 1 offered from 0891 to 12341 eaz 1 si 1 ringing"),
              std::string::npos)
        << l.strAus;

    // A placed call to a long number with a control byte: written whole,
    // the control byte made harmless.
    const std::string strZiel = "\x1b" + std::string(150, '9');
    EXPECT_EQ(
        a.Put(Baue(a.wId, 0x02, 0, 1).B(0).B(0x83).D(0).B(7).B(0).B('0').S("\x81" + strZiel).Msg()),
        0);
    a.Erwarte(0x02, 0x01);
    l = RunTestProgram({"isdnsim", "status"});
    // The escape byte at the front is listed as "?", so only the 150 nines after it are compared
    // literally.
    EXPECT_NE(l.strAus.find("call 2 placed from - to ?" + strZiel.substr(1) + " eaz - si 7 "),
              std::string::npos)
        << l.strAus;
    // Even with the long number the listing must end in a complete line.
    EXPECT_EQ(l.strAus.back(), '\n');
}

}  // namespace
}  // namespace sim_test
