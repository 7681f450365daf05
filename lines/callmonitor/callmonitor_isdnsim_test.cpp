// SPDX-License-Identifier: GPL-3.0-or-later
// lib/rufwacht/callmonitor/CAPI.DLL loaded with dlopen as the program loads
// it, against a scripted router in the test and against `isdnsim serve
// --callmonitor`. Each test loads the library afresh and unloads it at the
// end, which stops and joins the driver's thread. Only 127.0.0.1.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <regex>
#include <thread>

#include "testing/line_dll.h"
#include "testing/test_call_monitor.h"
#include "testing/test_exchange.h"

namespace {

using line_test::bTraced;
using line_test::CapiApp;
using line_test::DisconnectInd;
using line_test::FakeRouter;
using line_test::ReadConnectInd;
using line_test::Record;
using line_test::WaitFor;

// Loads the driver library, plays the router to it over a loopback socket and checks what a CAPI
// application then receives. A typical test lets the application LISTEN, sets host and port,
// accepts the driver's connect, sends records and fetches the resulting messages, so data runs
// from the socket through the driver's thread into the application's queue. An end is tied to its
// call by the PLCI. Where a record must yield no message, the trace or the next message to arrive
// proves it. The derived fixture puts the simulated exchange in the router's place.
class CallMonitorDll : public line_test::LineDllTest {
protected:
    void SetUp() override { Load("callmonitor", Needs::WithTrace); }
    void TearDown() override { Unload(); }

    // Setting host and port is enough: the driver then connects from its own thread, with no
    // separate start call.
    void ConnectTo(uint16_t wPort) {
        EXPECT_EQ(configure_("host", "127.0.0.1"), 0);
        EXPECT_EQ(configure_("port", std::to_string(wPort).c_str()), 0);
    }
    // The application listens to the EAZs of wEAZMask, and the driver has
    // connected to the router.
    ::testing::AssertionResult Connected(FakeRouter& router, CapiApp& app,
                                         uint16_t wEAZMask = 0x03FF) {
        // LISTEN comes before the connection so that the mask is in force before the router can
        // send its first RING; a call arriving earlier would find no listener.
        if (uint16_t w = app.Listen(wEAZMask))
            return ::testing::AssertionFailure() << "LISTEN answered " << w;
        ConnectTo(router.Port());
        if (!router.Accept()) return ::testing::AssertionFailure() << "no connect came";
        return ::testing::AssertionSuccess();
    }
    // A RING, its CONNECT IND fetched.
    line_test::ConnectInd Ring(FakeRouter& router, CapiApp& app, const std::string& strFields) {
        router.Send(Record("RING;" + strFields));
        return ReadConnectInd(app.Next());
    }
};

TEST_F(CallMonitorDll, NamesTheLineAndSaysItObservesOnly) {
    // An unknown key is answered with 1, a known one with 0.
    EXPECT_EQ(configure_("topic", "x"), 1);
    EXPECT_EQ(configure_("host", "127.0.0.1"), 0);
    EXPECT_EQ(features_(), 0);
    EXPECT_NE(installed_(), 0);
    EXPECT_EQ(Info("API_GET_MANUFACTURER"), "Rufwacht: Router-Anrufmonitor (TCP)");
    EXPECT_EQ(Info("API_GET_VERSION"), "CAPI 1.1, Router-Anrufmonitor 1.0");
    // Only the host has been set, so the port shown is the driver's default.
    EXPECT_EQ(Info("API_GET_SERIAL_NUMBER"), "127.0.0.1:1012");
    EXPECT_EQ(reinterpret_cast<PFN_API_GET_ADDRESSMODE>(dlsym(pLib_, "API_GET_ADDRESSMODE"))(), 0);
}

TEST_F(CallMonitorDll, NotConfiguredStillInstalledAndRegisters) {
    uint16_t w = 0;
    EXPECT_EQ(State(&w), "Nicht eingerichtet: kein Router angegeben");
    // State codes used in these tests: 0 connected, 1 connecting, 2 no connection with a retry
    // pending, 3 not configured.
    EXPECT_EQ(w, 3);
    EXPECT_NE(installed_(), 0);
    CapiApp app(Entries());
    ASSERT_NE(app.wApplId, 0);
    EXPECT_EQ(app.Listen(0x0001), 0);
    void* p = nullptr;
    // 0x1006 means that the queue is empty. Without a router, LISTEN still succeeds and simply
    // brings no calls.
    EXPECT_EQ(app.Get(&p), 0x1006);
    EXPECT_EQ(rel_(app.wApplId), 0);
    EXPECT_EQ(rel_(app.wApplId), 0x1002);
    // The id is already released, and the second release got 0x1002 for it, so the helper must not
    // go on holding it.
    app.wApplId = 0;
}

TEST_F(CallMonitorDll, RingIsOfferedAndTheFirstEndOfItsIdEndsIt) {
    FakeRouter router;
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(router, app));
    EXPECT_TRUE(WaitState(0, "Verbunden mit " + router.Target() + " seit ")) << State();

    router.Send(Record("RING;0;0891234567;5551233;SIP0;"));
    // The first byte 1a is the whole length, 26 bytes. EAZ '3' (33) is the last digit of the
    // called number 5551233, and 0b counts the 11 bytes after it: the number type 21 and ten
    // digits.
    std::vector<uint8_t> a = app.Next();
    // CONNECT IND: PLCI, controller 0, SI 1, additional SI 0, EAZ '3', the
    // caller as a national number.
    EXPECT_EQ(line_test::Hex(a),
              "1a 00 01 00 02 02 00 00 01 00 00 01 00 33 0b 21 30 38 39 31 32 33 34 35 36 37");
    router.Send(Record("CONNECT;0;10;0891234567;"));
    // The PLCI is in the high word and the reason in the low one: PLCI 1 with 0x3480. The router's
    // CONNECT for a ringing id means that someone else answered, which ends the offer here.
    EXPECT_EQ(DisconnectInd(app.Next()), 0x00013480u);
    EXPECT_EQ(app.Put({0, 0, 0, 0, 0x04, 0x03, 0, 0, 0x01, 0x00}), 0);  // DISCONNECT RESP
    // The DISCONNECT of the call answered elsewhere says nothing more; the
    // next RING is the next message.
    router.Send(Record("DISCONNECT;0;65;"));
    line_test::ConnectInd c = Ring(router, app, "0;5551111;5551230;POTS;");
    ASSERT_TRUE(c.bOk);
    EXPECT_EQ(c.strDigits, "5551111");
    router.Send(Record("DISCONNECT;0;0;"));
    // Only the reason is compared, because the test does not fix which PLCI the second call gets.
    EXPECT_EQ(DisconnectInd(app.Next()) & 0xFFFF, 0x3480u);
    // The driver still knew id 0 after the CONNECT had ended its offer; otherwise the later
    // DISCONNECT would have been traced as one for an unknown connection.
    EXPECT_FALSE(bTraced("unbekannte Verbindung"));
}

// The program's signal, called by the driver from the line's thread.
std::atomic<int> g_nSignals{0};
// Set once and never cleared, so a single signal from the wrong thread is enough to fail the test.
std::atomic<bool> g_bSignalOnTestThread{false};
// A plain variable, not an atomic: it has to be written before the signal is registered, because
// the driver's thread reads it in SignalSink.
std::thread::id g_idTestThread;

// The flag is set before the counter goes up. A test that has seen the counter rise can therefore
// rely on the flag for that signal.
void SignalSink() {
    if (std::this_thread::get_id() == g_idTestThread) g_bSignalOnTestThread = true;
    ++g_nSignals;
}

TEST_F(CallMonitorDll, ARingIsSignalledFromTheLinesThreadBeforeItIsFetched) {
    g_idTestThread = std::this_thread::get_id();
    auto setSignal = reinterpret_cast<PFN_API_SET_SIGNAL>(dlsym(pLib_, "API_SET_SIGNAL"));
    ASSERT_NE(setSignal, nullptr);
    FakeRouter router;
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x03FF), 0);
    // An id that was never registered is refused with 0x1002, and the signal is not set for it.
    EXPECT_EQ(setSignal(uint16_t(app.wApplId + 1), SignalSink), 0x1002);
    ASSERT_EQ(setSignal(app.wApplId, SignalSink), 0);
    ConnectTo(router.Port());
    ASSERT_TRUE(router.Accept());
    EXPECT_TRUE(WaitState(0, "Verbunden mit ")) << State();

    // Taken after the connection is up, so that signals from before the RING do not count as its
    // own.
    const int nBefore = g_nSignals;
    router.Send(Record("RING;0;0891234567;5551233;SIP0;"));
    EXPECT_TRUE(WaitFor([&] { return g_nSignals > nBefore; }, 5));
    void* p = nullptr;
    // A single Get without waiting: the message has to be in the queue before the signal is given,
    // since a program may fetch as soon as it is signalled.
    EXPECT_EQ(app.Get(&p), 0);  // there when the signal came
    EXPECT_FALSE(g_bSignalOnTestThread);
}

TEST_F(CallMonitorDll, ABurstBeyondTheQueueIsFetchedWholeAndInOrder) {
    FakeRouter router;
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(router, app));
    EXPECT_TRUE(WaitState(0, "Verbunden mit ")) << State();

    // More calls and ends in one write than the program's queue holds; the
    // bad line at the end shows, traced, that the driver has read them all
    // before the program fetches once.
    const int nCalls = CapiApp::kMessages;
    std::string strBurst;
    for (int n = 0; n < nCalls; ++n)
        strBurst +=
            Record("RING;" + std::to_string(n) + ";0301" + std::to_string(n) + ";5551233;SIP0;");
    for (int n = 0; n < nCalls; ++n) strBurst += Record("DISCONNECT;" + std::to_string(n) + ";0;");
    router.Send(strBurst + "end of burst\r\n");
    ASSERT_TRUE(WaitFor([] { return bTraced("end of burst"); }));

    std::vector<uint16_t> aPLCI;
    for (int n = 0; n < nCalls; ++n) {
        line_test::ConnectInd c = ReadConnectInd(app.Next());
        ASSERT_TRUE(c.bOk) << n;
        EXPECT_EQ(c.strDigits, "0301" + std::to_string(n));
        aPLCI.push_back(c.wPLCI);
    }
    for (int n = 0; n < nCalls; ++n)
        ASSERT_EQ(DisconnectInd(app.Next()), uint32_t(aPLCI[n]) << 16 | 0x3480) << n;
    void* p = nullptr;
    EXPECT_EQ(app.Get(&p), 0x1006);
    EXPECT_FALSE(bTraced("verloren"));
}

TEST_F(CallMonitorDll, AThousandCallsInOneWriteAreHeldBackAtTheRouterAndAllCome) {
    FakeRouter router;
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(router, app));
    EXPECT_TRUE(WaitState(0, "Verbunden mit ")) << State();
    // Each call rung and ended, as a router writes them, all in one write;
    // a bad line at the end shows when the driver has read everything.
    const int nCalls = 1000;
    std::string strBurst;
    for (int n = 0; n < nCalls; ++n)
        strBurst += Record("RING;" + std::to_string(n % 50) + ";0301" + std::to_string(n) +
                           ";5551233;SIP0;") +
                    Record("DISCONNECT;" + std::to_string(n % 50) + ";0;");
    router.Send(strBurst + "end of burst\r\n");
    // The program has not fetched: the driver stops reading, the rest
    // waits at the router.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(bTraced("end of burst"));
    for (int n = 0; n < nCalls; ++n) {
        line_test::ConnectInd c = ReadConnectInd(app.Next());
        ASSERT_TRUE(c.bOk) << n;
        ASSERT_EQ(c.strDigits, "0301" + std::to_string(n));
        ASSERT_EQ(DisconnectInd(app.Next()), uint32_t(c.wPLCI) << 16 | 0x3480) << n;
    }
    EXPECT_TRUE(WaitFor([] { return bTraced("end of burst"); }));
    void* p = nullptr;
    EXPECT_EQ(app.Get(&p), 0x1006);
    EXPECT_FALSE(bTraced("verloren"));
}

TEST_F(CallMonitorDll, CallerNumberFormsEAZAndMasks) {
    FakeRouter router;
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(router, app, 0x0003));  // EAZ 0 (calls without EAZ) and 1
    // One RING and what its CONNECT IND must hold. bNumber is false when the caller is withheld,
    // and cEAZ is 0, not '0', when the called number is empty.
    struct Case {
        std::string strCaller;
        std::string strCalled;
        bool bNumber;
        uint8_t cType;
        std::string strDigits;
        uint8_t cEAZ;
    };
    const std::vector<Case> aCases = {
        {"0891234567", "5551231", true, 0x21, "0891234567", '1'},
        {"00493012345", "5551231", true, 0x11, "00493012345", '1'},
        {"+493012345", "5551231", true, 0x11, "+493012345", '1'},
        {"1234567", "5551231", true, 0x41, "1234567", '1'},
        {"", "5551231", false, 0, "", '1'},
        {"", "", false, 0, "", 0},
        {std::string("08\x01\x1b\x7f"
                     "9"),
         "5551230", true, 0x21, "08???9", '0'},
    };
    // Each RING takes a fresh id, since the calls are never ended here: an id ringing again would
    // first put a DISCONNECT IND in front of the expected message.
    uint32_t nId = 0;
    for (const Case& k : aCases) {
        SCOPED_TRACE(k.strCaller + " to " + k.strCalled);
        // A call on EAZ 5 lies outside the mask: the next message is the
        // call after it.
        router.Send(Record("RING;" + std::to_string(nId++) + ";0301;5551235;ISDN;"));
        line_test::ConnectInd c = Ring(
            router, app, std::to_string(nId++) + ";" + k.strCaller + ";" + k.strCalled + ";ISDN;");
        ASSERT_TRUE(c.bOk);
        EXPECT_EQ(c.cSI, 1);
        EXPECT_EQ(c.cEAZ, k.cEAZ);
        EXPECT_EQ(c.bNumber, k.bNumber);
        EXPECT_EQ(c.cType, k.cType);
        EXPECT_EQ(c.strDigits, k.strDigits);
    }
}

TEST_F(CallMonitorDll, SplitReadsMergedRecordsAndLFOnlyLines) {
    FakeRouter router;
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(router, app));
    const std::string strRing = Record("RING;0;0711987654;5551232;SIP1;");
    // Pieces of 7 bytes cut through the date, the type and the numbers alike; the pause makes it
    // likely that the driver reads them separately.
    for (size_t i = 0; i < strRing.size(); i += 7) {
        router.Send(strRing.substr(i, 7));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    line_test::ConnectInd c = ReadConnectInd(app.Next());
    EXPECT_EQ(c.strDigits, "0711987654");
    // Two records and a half in one write, the rest in the next.
    router.Send(Record("DISCONNECT;0;0;") + "20.12.26 10:15:00;RING;1;0221777888;5551232;ISDN;\n" +
                "20.12.26 10:15:00;RING;2;022");
    // Completes the caller begun in the previous write: 022 and 1999 make 0221999.
    router.Send("1999;5551232;ISDN;\r\n");
    // The record at the front of the merged write ends the first call, so its message must come
    // before the two new calls.
    EXPECT_EQ(DisconnectInd(app.Next()) >> 16, c.wPLCI);
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0221777888");
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0221999");
}

TEST_F(CallMonitorDll, BadLinesAreTracedAndSkippedWithoutEndingTheConnection) {
    FakeRouter router;
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(router, app));
    router.Send("garbage\r\n");
    router.Send(std::string("\x00\xff\x01\x80;RING;\x02\r\n", 12));
    // Far beyond the splitter's 1000 bytes: it is reported once and skipped up to its LF, and the
    // records after it are read normally.
    router.Send(std::string(100 * 1024, '7') + "\r\n");
    router.Send(Record("RING;"));
    router.Send(Record("RING;0;"));
    // Id 7 has never rung, so this end belongs to no call and may only be traced.
    router.Send(Record("DISCONNECT;7;0;"));
    // An outgoing call from another telephone: it gives the application no message, but its id is
    // remembered, so that the DISCONNECT below is not traced as unknown.
    router.Send(Record("CALL;3;11;5551234;0301234567#;SIP1;"));
    router.Send(Record("CONNECT;3;11;0301234567;"));
    router.Send(Record("DISCONNECT;3;12;"));
    // An id that rings again before its DISCONNECT: the old call ends, the
    // new one is offered.
    line_test::ConnectInd c1 = Ring(router, app, "4;0891;5551231;ISDN;");
    ASSERT_TRUE(c1.bOk);
    router.Send(Record("RING;4;0892;5551231;ISDN;"));
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(c1.wPLCI) << 16 | 0x3480);
    line_test::ConnectInd c2 = ReadConnectInd(app.Next());
    EXPECT_EQ(c2.strDigits, "0892");
    // The router's id is 4 both times; only the PLCI lets the program tell the old call from the
    // new one.
    EXPECT_NE(c2.wPLCI, c1.wPLCI);
    // The trace is Latin-1, with FC for the u umlaut. The literals are split after it wherever the
    // next letter is a hex digit, as the b here, which the escape would swallow.
    EXPECT_TRUE(
        bTraced("\n\n==> Anrufmonitor: Zeile \xFC"
                "bergangen (Datum fehlt oder ist ung\xFCltig): garbage"));
    EXPECT_TRUE(
        bTraced("\n\n==> Anrufmonitor: Zeile \xFC"
                "ber 1000 Bytes verworfen"));
    EXPECT_TRUE(
        bTraced("Zeile \xFC"
                "bergangen (Typ oder Verbindungsnummer fehlt): "
                "20.12.26 10:15:00;RING;"));
    EXPECT_TRUE(
        bTraced("Zeile \xFC"
                "bergangen (RING ohne Anrufer und gerufene Nummer): "
                "20.12.26 10:15:00;RING;0;"));
    EXPECT_TRUE(
        bTraced("\n\n==> Anrufmonitor: DISCONNECT f\xFCr unbekannte Verbindung 7 \xFC"
                "bergangen"));
    EXPECT_FALSE(bTraced("unbekannte Verbindung 3"));
    // Starts at 9, which is none of the state codes, so a value State failed to write would not
    // pass for 0.
    uint16_t w = 9;
    State(&w);
    EXPECT_EQ(w, 0);
}

TEST_F(CallMonitorDll, RequestsItCannotCarryOutAreConfirmedWithAnInfoCode) {
    FakeRouter router;
    CapiApp app(Entries());
    // The third argument is the controller. This line has only controller 0, and the LISTEN is
    // refused with 0x2001.
    EXPECT_EQ(app.Listen(0x0001, 0x00A2, 1), 0x2001);  // controller 1 does not exist
    ASSERT_EQ(app.Listen(0x03FF), 0);
    ConnectTo(router.Port());
    ASSERT_TRUE(router.Accept());
    // CONNECT REQ to 123: CONNECT CONF with PLCI 0 and 0x3203.
    app.Put({0, 0, 0, 0, 0x02, 0x00, 0x07, 0x00, 0,   0x83, 0x3D,
             0, 0, 0, 7, 0,    '1',  4,    0x81, '1', '2',  '3'});
    // Length 12, application 1, command 02 with 01 for the confirmation, and the request's message
    // number 7 returned. PLCI 0 says that no call came about; 03 32 is 0x3203, low byte first.
    EXPECT_EQ(line_test::Hex(app.Next()), "0c 00 01 00 02 01 07 00 00 00 03 32");
    EXPECT_TRUE(bTraced("\n\n==> Anrufmonitor: Anrufen ist auf diesem Anschluss nicht m\xF6glich"));

    line_test::ConnectInd c = Ring(router, app, "0;0891234567;5551231;ISDN;");
    ASSERT_TRUE(c.bOk);
    const uint8_t lo = uint8_t(c.wPLCI), hi = uint8_t(c.wPLCI >> 8);
    // Refusing: traced, the call goes on ringing elsewhere.
    EXPECT_EQ(app.Put({0, 0, 0, 0, 0x02, 0x03, 0, 0, lo, hi, 1}), 0);
    EXPECT_TRUE(WaitFor([] {
        return bTraced("\n\n==> Anrufmonitor: Abweisen ist auf diesem Anschluss nicht m\xF6glich");
    }));
    // SELECT_B2_PROTOCOL REQ: no B channel here.
    app.Put({0, 0, 0, 0, 0x40, 0x00, 0x08, 0x00, lo, hi, 1, 7, 0, 1, 3, 1, 0, 7, 0});
    // The same 0x3203, now with the call's own PLCI: the refusal before it has left the call open
    // for further requests.
    EXPECT_EQ(line_test::Hex(app.Next()),
              "0c 00 01 00 40 01 08 00 " + line_test::Hex({lo, hi}) + " 03 32");
    // A message of an unknown command is refused by PUT_MESSAGE itself.
    EXPECT_EQ(app.Put({0, 0, 0, 0, 0x55, 0x00, 0, 0}), 0x1004);
    // DISCONNECT REQ: confirmed, then DISCONNECT IND with reason 0.
    app.Put({0, 0, 0, 0, 0x04, 0x00, 0x09, 0x00, lo, hi, 0});
    EXPECT_EQ(line_test::Hex(app.Next()),
              "0c 00 01 00 04 01 09 00 " + line_test::Hex({lo, hi}) + " 00 00");
    // Reason 0 leaves the low word empty, so the value is the PLCI alone. An end the program asked
    // for differs in this from one caused by the router, which carries 0x3480.
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(c.wPLCI) << 16);
    // The router's end of that call comes to nobody: the next message is
    // the next call.
    router.Send(Record("DISCONNECT;0;0;"));
    EXPECT_EQ(Ring(router, app, "1;0301;5551231;ISDN;").strDigits, "0301");
}

TEST_F(CallMonitorDll, DropMidLineEndsOpenCallsAndTheLineComesBackWithItsListens) {
    FakeRouter router;
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(router, app));
    line_test::ConnectInd c = Ring(router, app, "0;0891234567;5551231;ISDN;");
    ASSERT_TRUE(c.bOk);
    router.Send("20.12.26 10:15:00;RING;1;0301");
    router.CloseClient();
    // The open call ends; the half line is no call.
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(c.wPLCI) << 16 | 0x3480);
    EXPECT_TRUE(WaitState(2, "Keine Verbindung zu " + router.Target() +
                                 " (Verbindung vom Router beendet), n\xE4"
                                 "chster Versuch in "))
        << State();
    // The same listener accepts a second time: the driver has reconnected by itself after its
    // pause.
    ASSERT_TRUE(router.Accept());
    EXPECT_TRUE(WaitState(0, "Verbunden mit ")) << State();
    // Still registered and listening: no LISTEN again.
    EXPECT_EQ(Ring(router, app, "1;0301234567;5551231;ISDN;").strDigits, "0301234567");
}

TEST_F(CallMonitorDll, UnreachableAtStartThenTheRouterComesBack) {
    // Nobody listens on this port, so the connect is refused at once instead of timing out.
    const uint16_t wPort = line_test::ClosedPort();
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x03FF), 0);
    ConnectTo(wPort);
    const std::string strTarget = "127.0.0.1:" + std::to_string(wPort);
    EXPECT_TRUE(WaitState(2, "Keine Verbindung zu " + strTarget +
                                 " (Verbindung abgelehnt), n\xE4"
                                 "chster Versuch in "))
        << State();
    EXPECT_TRUE(bTraced("\n\n==> Anrufmonitor: Keine Verbindung zu " + strTarget +
                        " (Verbindung abgelehnt), n\xE4"
                        "chster Versuch in 1 s"));
    // The pause grows with each refused try.
    EXPECT_TRUE(WaitFor([&] {
        return bTraced(
            "(Verbindung abgelehnt), n\xE4"
            "chster Versuch in 2 s");
    }));
    // A failed connect is a matter of state and trace only; the application gets no message about
    // it.
    void* p = nullptr;
    EXPECT_EQ(app.Get(&p), 0x1006);
    FakeRouter router(wPort);
    // Waits up to 30 s because the pause between tries has grown by now and the next one may be a
    // while away.
    ASSERT_TRUE(router.Accept(30));
    EXPECT_TRUE(WaitState(0, "Verbunden mit " + strTarget)) << State();
    EXPECT_EQ(Ring(router, app, "0;0891234567;5551231;ISDN;").strDigits, "0891234567");
}

TEST_F(CallMonitorDll, AConnectThatHangsEndsAfterFiveSeconds) {
    // A listener that never accepts, its queue full: the driver's SYN gets
    // no answer.
    FakeRouter router(0, 0);
    // These connections occupy the accept queue, and the descriptors are kept until the timeout
    // has been seen.
    std::vector<int> aFill = line_test::FillQueue(router);
    ConnectTo(router.Port());
    EXPECT_TRUE(WaitState(1, "Verbindung zu " + router.Target() + " wird aufgebaut")) << State();
    // The program's entries answer meanwhile.
    CapiApp app(Entries());
    // LISTEN has to return while the connect is still pending, so the driver's thread must not
    // hold up the entries during its wait.
    EXPECT_EQ(app.Listen(0x03FF), 0);
    EXPECT_TRUE(WaitState(2, "(keine Antwort in 5 s)", 20)) << State();
    for (int fd : aFill) close(fd);
}

TEST_F(CallMonitorDll, UnloadingWhileTheConnectHangsStopsTheDriver) {
    FakeRouter router(0, 0);
    std::vector<int> aFill = line_test::FillQueue(router);
    ConnectTo(router.Port());
    EXPECT_TRUE(WaitState(1, "wird aufgebaut")) << State();
    // Unloading joins the driver's thread, so the hanging connect has to be broken off first.
    // TearDown calls Unload again, which must therefore bear a second call.
    Unload();
    EXPECT_FALSE(bTraced("keine Antwort"));  // it stopped waiting: no timeout came
    for (int fd : aFill) close(fd);
}

// The simulated line's call monitor feed.
class IsdnsimCallMonitor : public CallMonitorDll {
protected:
    // The exchange gets a port that was free a moment ago and is started after the library is
    // loaded; the driver stays idle until a test names that port.
    void SetUp() override {
        CallMonitorDll::SetUp();
        wPort_ = line_test::ClosedPort();
        pAmt_ = std::make_unique<TestExchange>(
            std::vector<std::string>{"--callmonitor", std::to_string(wPort_)});
        ASSERT_TRUE(pAmt_->Bereit());
    }
    void TearDown() override {
        // The exchange goes first, while the driver is still loaded, so the driver may see its
        // connection end before it is unloaded itself.
        pAmt_.reset();
        CallMonitorDll::TearDown();
    }
    uint16_t wPort_ = 0;
    std::unique_ptr<TestExchange> pAmt_;
};

TEST_F(IsdnsimCallMonitor, ReportsEveryCallInTheRoutersLines) {
    sockaddr_in sa;
    // A plain socket instead of the driver, so that the exchange's own lines are checked byte for
    // byte.
    int fd = line_test::Loopback(wPort_, &sa);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    // Connected before the call is offered: the status answers after the accept.
    ASSERT_EQ(TestExchange::Lauf({"status"}), 0);
    // Nobody answers, yet the call is reported. EAZ 3 replaces the last digit of the own number
    // 12345, which gives 12343; without an EAZ it stays 12345.
    EXPECT_EQ(TestExchange::Ausgabe({"call", "0891234567", "--eaz", "3", "--ring", "0.2"}),
              "no-listener\n");
    EXPECT_EQ(TestExchange::Ausgabe({"call", "", "--ring", "0.2"}), "no-listener\n");
    std::string s;
    // One read may bring part of a line or several, so the pieces are gathered until there are
    // four LFs: a RING and a DISCONNECT for each of two calls. The result is not checked here, as
    // the comparison below fails on missing lines.
    line_test::WaitFor([&] {
        char a[1024];
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) == 1) {
            ssize_t n = read(fd, a, sizeof a);
            if (n > 0) s.append(a, size_t(n));
        }
        return std::count(s.begin(), s.end(), '\n') >= 4;
    });
    close(fd);
    const std::string kDate = R"(\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d)";
    // The whole text has to match, so an extra line fails too. Both calls have id 0: the id is
    // free again once the first has ended.
    EXPECT_TRUE(std::regex_match(
        s,
        std::regex(kDate + ";RING;0;0891234567;12343;ISDN;\r\n" + kDate + ";DISCONNECT;0;0;\r\n" +
                   kDate + ";RING;0;;12345;ISDN;\r\n" + kDate + ";DISCONNECT;0;0;\r\n")))
        << s;
}

TEST_F(IsdnsimCallMonitor, TheDriverShowsTheExchangesCallsAcrossDropsAndRefusals) {
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x03FF), 0);
    ConnectTo(wPort_);
    ASSERT_TRUE(WaitState(0, "Verbunden mit 127.0.0.1:" + std::to_string(wPort_))) << State();
    // Runs beside the test, because the driver's messages have to be fetched while the call is
    // still going on.
    TestProcess call(TestExchange::Befehl({"call", "0711987654", "--eaz", "7", "--ring", "0.2"}));
    line_test::ConnectInd c = ReadConnectInd(app.Next());
    EXPECT_EQ(c.strDigits, "0711987654");
    EXPECT_EQ(c.cType, 0x21);
    EXPECT_EQ(c.cEAZ, '7');
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(c.wPLCI) << 16 | 0x3480);
    call.Warten();

    // The refusal is set up before the drop. In the other order the driver could reconnect before
    // it took effect, and state 2 with that text would not be seen.
    ASSERT_EQ(TestExchange::Lauf({"fault", "refuse-tcp", "2"}), 0);
    ASSERT_EQ(TestExchange::Lauf({"fault", "drop-tcp"}), 0);
    EXPECT_TRUE(WaitState(2, "(Verbindung abgelehnt)")) << State();
    EXPECT_TRUE(WaitState(0, "Verbunden mit ", 30)) << State();
    TestProcess call2(TestExchange::Befehl({"call", "301234567", "--ring", "0.2"}));
    c = ReadConnectInd(app.Next());
    EXPECT_EQ(c.strDigits, "301234567");
    // No leading 0, hence type 0x41, unlike the 0x21 of the first call.
    EXPECT_EQ(c.cType, 0x41);
    EXPECT_EQ(c.cEAZ, '5');  // a call without EAZ rings at the own number 12345
    call2.Warten();
}

}  // namespace
