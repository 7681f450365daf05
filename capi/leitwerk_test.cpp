// SPDX-License-Identifier: GPL-3.0-or-later
// The link chain driven through the scriptable driver library: the trace
// lines, the D-channel handlers, the B-channel set-up, the B3 window and
// block numbering, the poll's rules and the checks of received far pointers.
#include "capi/leitwerk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "capi/capi_access.h"
#include "capi/meldungs_ausgabe.h"
#include "testing/contract_recorder.h"
#include "testing/driver_world_test_support.h"
#include "testing/fake_monotonic_clock.h"
#include "testing/fake_trace_console.h"

namespace capi {
namespace {

using testing::Bytes;
using testing::DriverWorld;
using testing::Hex;
using testing::Msg;
using testing::Sent;
using testing::SentHex;
using testing::SentKinds;
using testing::ToHex;

// A link that records its hooks; the trace hooks still trace.
class TestLink : public Leitwerk {
public:
    // 0xFF takes the default B3 protocol, which is 4, and the last 0 is the controller: messages
    // naming controller 1 are not this link's.
    explicit TestLink(CAPIAccess* pAccess) : Leitwerk(pAccess, 0xFF, 0) {}

    void ListenFailed(uint16_t wInfoP) override { Event("ListenFailed " + Hex4(wInfoP)); }
    // The base runs first so that the call is traced. The event is recorded before onRuf runs, so
    // a test that lets the hook act on the link still sees the call in the right place.
    uint16_t AnkommenderRuf(uint8_t cSI, uint8_t cAddSI, char cEAZ, const char* szRufNr,
                            const char* szInfo) override {
        Leitwerk::AnkommenderRuf(cSI, cAddSI, cEAZ, szRufNr, szInfo);
        Event(std::string("AnkommenderRuf ") + szRufNr);
        // The answer is copied before the hook runs: once onRuf has destroyed the link,
        // wRufAntwort is gone and reading it would touch freed memory. Nothing after onRuf may use
        // a member.
        uint16_t wAntwort = wRufAntwort;
        if (onRuf) onRuf();  // may destroy the link
        return wAntwort;
    }
    uint16_t VerbindungAktiv(const char* szRufNr, const char*) override {
        // szRufNr is the number from the CONNECT_ACTIVE IND. An empty number structure arrives
        // here as the text "<unbekannt>", not as an empty string.
        Event(std::string("VerbindungAktiv ") + szRufNr);
        return wAktivAntwort;
    }
    // The base writes the trace line with the reason text, so it must be called. The trace prints
    // a zero reason as "0", the event as "0000".
    void VerbindungWurdeBeendet(uint16_t wReason) override {
        Leitwerk::VerbindungWurdeBeendet(wReason);
        Event("VerbindungWurdeBeendet " + Hex4(wReason));
    }
    void InfoEinheiten(int16_t n) override {
        Leitwerk::InfoEinheiten(n);
        Event("InfoEinheiten " + std::to_string(n));
    }
    // Runs while the CONNECT_B3_ACTIVE IND is still being handled. A test that sends data from
    // onB3Connected thus covers sending from inside the poll, at the earliest moment the B3
    // connection can be used.
    void B3Connected() override {
        Event("B3Connected");
        if (onB3Connected) onB3Connected();
    }
    void B3Disconnected() override { Event("B3Disconnected"); }
    void AllDataSent() override { Event("AllDataSent"); }
    void DataReceived(const uint8_t* pData, uint16_t nLength) override {
        Leitwerk::DataReceived(pData, nLength);
        // Built from pointer and length, since a received block carries no terminating zero and
        // may hold zero bytes itself.
        Event("DataReceived " + std::string(reinterpret_cast<const char*>(pData), nLength));
    }
    // Counts messages that a link has handled to the end. Messages dropped as cut or as lying
    // outside the buffer leave the count unchanged, which is how the tests tell a drop from a
    // handled message.
    void MessageProcessed() override { ++nProcessed; }

    void Event(const std::string& str) { aEvents.push_back(str); }
    // Always four digits with leading zeros, so 0x3400 gives "3400" and 0 gives "0000". A uint16_t
    // never needs more, so the eight bytes of sz suffice.
    static std::string Hex4(uint16_t w) {
        char sz[8];
        std::snprintf(sz, sizeof sz, "%04X", w);
        return sz;
    }

    // The hooks in the order they were called, across the whole test. Unlike the trace it is not
    // consumed by reading, so later checks compare the full list or just its last entry.
    std::vector<std::string> aEvents;
    // What AnkommenderRuf returns. 0 accepts and starts the B-channel set-up, kRufIgnorieren holds
    // the call without sending anything, and another value such as 1 goes out as the reject code
    // of the CONNECT RESP.
    uint16_t wRufAntwort = 0;
    // What VerbindungAktiv returns for a dialled call. 0 lets the B-channel set-up go on; another
    // value clears the call at once with that value as the cause.
    uint16_t wAktivAntwort = 0;
    int nProcessed = 0;
    std::function<void()> onRuf;
    std::function<void()> onB3Connected;
};

// Little-endian throughout: length 0x0014 (20 bytes), ApplId 1, command 02 with subcommand 02,
// message number 5, PLCI 0x0102 (258 in the trace), controller 0, SI 1, additional SI 1, EAZ '3',
// then a structure of 5 bytes: 0x21 and the digits 1234.
const Bytes kConnectInd = Hex("14 00 01 00 02 02 05 00 02 01 00 01 01 33 05 21 31 32 33 34");

// One registration with one traced link on it. Messages are queued in the driver library and
// polled in; results are read back from the put messages, the trace text and aEvents. The link
// keeps plain pointers to access and trace, so both must live longer than it does.
class LinkTest : public ::testing::Test {
protected:
    // console must be declared before trace, because members are initialised in the order of their
    // declaration and trace takes a reference to it.
    LinkTest() : trace(console) {}
    void SetUp() override {
        // Blocks of at most 130 bytes and a window of 2: the block splitting, the window and the
        // limit in SetB2Parameters all rest on these two numbers.
        access = std::make_unique<CAPIAccess>(3, 1, 2, 130, w.services);
        // A fatal failure here keeps the test body from running, so the tests may use link without
        // checking it. TearDown still runs and copes with a null link.
        ASSERT_EQ(access->bValid, 1);
        link = std::make_unique<TestLink>(access.get());
        link->SetTrace(&trace);
    }
    void TearDown() override {
        // The link goes first: its destructor may still send, for example a DISCONNECT_B3 REQ, and
        // needs the registration for that.
        link.reset();
        access.reset();
    }
    // Queues the message and polls once.
    void Deliver(const Bytes& aMsg, const Bytes& aData = {}, int nPlace = kPlaceInside) {
        // The 1 is the ApplId whose queue gets the message. One poll takes one message per
        // registration, so exactly this message is handled if the queue was empty before.
        testing::Queue(aMsg, 1, aData, nPlace);
        LeitwerkBase::GetAndDisp();
    }
    // The trace written since the last call.
    std::string Trace() {
        // Reading consumes: the next call starts where this one ended. A bare Trace() in a test
        // therefore discards the lines of its preparation.
        std::string str = console.strText.substr(nTraceSeen);
        nTraceSeen = console.strText.size();
        return str;
    }
    // Dials 123 and runs the B-channel set-up up to an active B3 connection
    // with NCCI 0x0301 on PLCI 0x0101.
    void ConnectOutgoing() {
        // The dialling side of the chain. Every successful confirmation makes the link send its
        // next request, so the messages below must come in this order; their numbers 0 to 3 match
        // the requests they confirm.
        ASSERT_EQ(link->ConnectRequest("123", 1, 0, 1, 0xFFFFFFFF), 1);
        Deliver(Msg(0x02, 0x01, 0, Hex("01 01 00 00")));
        Deliver(Msg(0x03, 0x02, 1, Hex("01 01 00")));
        Deliver(Msg(0x40, 0x01, 1, Hex("01 01 00 00")));
        Deliver(Msg(0x80, 0x01, 2, Hex("01 01 00 00")));
        // PLCI 0x0101, then the new NCCI 0x0301, then info 0. The caller side sends CONNECT_B3 REQ
        // here, where the called side would send LISTEN_B3 REQ and wait for the other end.
        Deliver(Msg(0x82, 0x01, 3, Hex("01 01 01 03 00 00")));
        Deliver(Msg(0x83, 0x02, 2, Hex("01 03 00")));
        // A failing ASSERT returns from this helper and not from the test that called it, so such
        // a test goes on with a link that is not connected.
        ASSERT_EQ(link->bNCCIValid, 1);
        Trace();
    }
    // NCCI 0x0301, the block number, then the info word with its low byte first: DataB3Conf(5,
    // 0x3309) carries 01 03 05 09 33. The block number picks the pending block; the message number
    // 9 has no matching request.
    Bytes DataB3Conf(uint8_t cBlock, uint16_t wInfoP = 0) {
        return Msg(0x86, 0x01, 9, {0x01, 0x03, cBlock, uint8_t(wInfoP), uint8_t(wInfoP >> 8)});
    }

    // Declared first and so destroyed last: access and link both work on its services and its
    // driver library.
    DriverWorld w;
    FakeTraceConsole console;
    MeldungsAusgabe trace;
    size_t nTraceSeen = 0;
    std::unique_ptr<CAPIAccess> access;
    std::unique_ptr<TestLink> link;
};

TEST_F(LinkTest, MonitorListenRequestBytesAndTrace) {
    EXPECT_EQ(link->ListenRequest(0x0003, 0x000000A2, 0x3F), 1);
    ASSERT_EQ(TD_PutCount(), 1);
    // Length 0x11, then controller 0, the info mask 0x3F in four bytes, the EAZ mask 0x0003 and
    // the service mask 0x00A2 in two bytes each. The order differs from that of the arguments.
    EXPECT_EQ(SentHex(0), "11 00 01 00 05 00 00 00 00 3F 00 00 00 03 00 A2 00");
    EXPECT_EQ(Trace(), "\n<<-0 PutMessage( CAPI_LISTEN, CAPI_SUB_REQUEST )");
    Deliver(Msg(0x05, 0x01, 0, Hex("00 00 00")));
    EXPECT_EQ(Trace(), "\n0->> ProcessMessage( CAPI_LISTEN, CAPI_SUB_CONFIRM )");
    // A successful LISTEN CONF calls no hook; it shows in the trace and in nProcessed.
    EXPECT_TRUE(link->aEvents.empty());
    EXPECT_EQ(link->nProcessed, 1);
    // Info word 02 32 is 0x3202. The failure is traced before the ProcessMessage line, because
    // that line is written after the handler has run.
    Deliver(Msg(0x05, 0x01, 1, Hex("00 02 32")));
    EXPECT_EQ(link->aEvents, (std::vector<std::string>{"ListenFailed 3202"}));
    EXPECT_EQ(Trace(),
              "\n\n==> HandleListenConf(): Konflikt zwischen LISTEN-Anmeldungen"
              "\n0->> ProcessMessage( CAPI_LISTEN, CAPI_SUB_CONFIRM )");
    // A LISTEN CONF for another controller is nobody's.
    Deliver(Msg(0x05, 0x01, 2, Hex("01 00 00")));
    EXPECT_EQ(Trace(), "\n-->> GetAndDisp( CAPI_LISTEN, CAPI_SUB_CONFIRM ) will keiner!");
}

TEST_F(LinkTest, IncomingCallAcceptedThroughTheWholeBChannelSetUp) {
    // Takes message number 0, which is why the requests checked further down start at number 1.
    link->ListenRequest(0x0003, 0xA2, 0x3F);
    Trace();
    Deliver(kConnectInd);
    // The call is not answered yet. SELECT_B2, SELECT_B3 and LISTEN_B3 must all be confirmed
    // first; the CONNECT RESP follows the last of them, so that the B channel is ready when the
    // caller's CONNECT_B3 arrives.
    Deliver(Msg(0x40, 0x01, 1, Hex("02 01 00 00")));
    Deliver(Msg(0x80, 0x01, 2, Hex("02 01 00 00")));
    Deliver(Msg(0x81, 0x01, 3, Hex("02 01 00 00")));
    Deliver(Msg(0x03, 0x02, 6, Hex("02 01 00")));
    // NCCI 0x0201 comes first, then PLCI 0x0102 that ties it to the call, then an empty NCPD. From
    // here on the B3 messages name the NCCI alone.
    Deliver(Msg(0x82, 0x02, 7, Hex("01 02 02 01 00")));
    Deliver(Msg(0x83, 0x02, 8, Hex("01 02 00")));
    // NCCI, length 5, a four-byte data pointer left zero in the text, block number 3 and two flag
    // bytes. The five data bytes are handed to Queue separately.
    Deliver(Msg(0x86, 0x02, 9, Hex("01 02 05 00 00 00 00 00 03 00 00")),
            Bytes{'H', 'a', 'l', 'l', 'o'});
    // The other end closes the B3 connection. The link answers and then clears the whole call
    // itself with a DISCONNECT REQ, which the next two messages confirm and complete.
    Deliver(Msg(0x84, 0x02, 10, Hex("01 02 00 00 00")));
    Deliver(Msg(0x04, 0x01, 4, Hex("02 01 00 00")));
    Deliver(Msg(0x04, 0x02, 11, Hex("02 01 00 34")));

    EXPECT_EQ(link->aEvents,
              (std::vector<std::string>{"AnkommenderRuf 1234", "B3Connected", "DataReceived Hallo",
                                        "B3Disconnected", "VerbindungWurdeBeendet 3400"}));
    std::vector<std::string> aSent;
    // Starts at 1 to leave out the LISTEN REQ.
    for (int i = 1; i < TD_PutCount(); ++i) aSent.push_back(SentHex(i));
    // Requests are numbered by the link, here 1 to 4, while a response repeats the number of its
    // indication: the CONNECT RESP has 5 although requests 1 to 3 went out in between. The DATA_B3
    // RESP ends in 03, the block number it acknowledges.
    EXPECT_EQ(aSent, (std::vector<std::string>{
                         "13 00 01 00 40 00 01 00 02 01 01 07 82 00 03 01 08 02 00",
                         "0C 00 01 00 80 00 02 00 02 01 04 00",
                         "0A 00 01 00 81 00 03 00 02 01",
                         "0B 00 01 00 02 03 05 00 02 01 00",  // numbered as the CONNECT IND
                         "0A 00 01 00 03 03 06 00 02 01",
                         "0C 00 01 00 82 03 07 00 01 02 00 00",
                         "0A 00 01 00 83 03 08 00 01 02",
                         "0B 00 01 00 86 03 09 00 01 02 03",
                         "0A 00 01 00 84 03 0A 00 01 02",
                         "0B 00 01 00 04 00 04 00 02 01 00",
                         "0A 00 01 00 04 03 0B 00 02 01",
                     }));
    // The lines a handler causes stand before the ProcessMessage line of its message. The number
    // in front is the PLCI held at that moment, so the DISCONNECT IND that ends the call is traced
    // with 0 and no longer with 258.
    EXPECT_EQ(Trace(),
              "\n***  Ankommender Ruf: SI: 1, Add-SI: 1, Source-EAZ: 3\n"
              "     Tel-Nr: 1234, Info:  nationale Nr ISDN Nr\n"
              "\n===> SelectB2ProtocolRequest()"
              "\n<<-258 PutMessage( CAPI_SELECT_B2_PROTOCOL, CAPI_SUB_REQUEST )"
              "\n258->> ProcessMessage( CAPI_CONNECT, CAPI_SUB_INDICATION )"
              "\n===> SelectB3ProtocolRequest()"
              "\n<<-258 PutMessage( CAPI_SELECT_B3_PROTOCOL, CAPI_SUB_REQUEST )"
              "\n258->> ProcessMessage( CAPI_SELECT_B2_PROTOCOL, CAPI_SUB_CONFIRM )"
              "\n===> ListenB3Request()"
              "\n<<-258 PutMessage( CAPI_LISTEN_B3, CAPI_SUB_REQUEST )"
              "\n258->> ProcessMessage( CAPI_SELECT_B3_PROTOCOL, CAPI_SUB_CONFIRM )"
              "\n<<-258 PutMessage( CAPI_CONNECT, CAPI_SUB_RESPONSE )"
              "\n258->> ProcessMessage( CAPI_LISTEN_B3, CAPI_SUB_CONFIRM )"
              "\n<<-258 PutMessage( CAPI_CONNECT_ACTIVE, CAPI_SUB_RESPONSE )"
              "\n258->> ProcessMessage( CAPI_CONNECT_ACTIVE, CAPI_SUB_INDICATION )"
              "\n<<-258 PutMessage( CAPI_CONNECT_B3, CAPI_SUB_RESPONSE )"
              "\n258->> ProcessMessage( CAPI_CONNECT_B3, CAPI_SUB_INDICATION )"
              "\n<<-258 PutMessage( CAPI_CONNECT_B3_ACTIVE, CAPI_SUB_RESPONSE )"
              "\n258->> ProcessMessage( CAPI_CONNECT_B3_ACTIVE, CAPI_SUB_INDICATION )"
              "\n<<-258 PutMessage( CAPI_DATA_B3, CAPI_SUB_RESPONSE )"
              "\n258->> ProcessMessage( CAPI_DATA_B3, CAPI_SUB_INDICATION )"
              "\n<<-258 PutMessage( CAPI_DISCONNECT_B3, CAPI_SUB_RESPONSE )"
              "\n===> DisconnectRequest()"
              "\n<<-258 PutMessage( CAPI_DISCONNECT, CAPI_SUB_REQUEST )"
              "\n258->> ProcessMessage( CAPI_DISCONNECT_B3, CAPI_SUB_INDICATION )"
              "\n258->> ProcessMessage( CAPI_DISCONNECT, CAPI_SUB_CONFIRM )"
              "\n<<-258 PutMessage( CAPI_DISCONNECT, CAPI_SUB_RESPONSE )"
              "\n\n*258* VerbindungWurdeBeendet( 3400 ): Normaler Disconnect, kein "
              "Begr\xFCndung vom Netzwerk"
              "\n0->> ProcessMessage( CAPI_DISCONNECT, CAPI_SUB_INDICATION )");
    ASSERT_EQ(link->pReceiveList->nCount, 1);
    EXPECT_EQ(link->pReceiveList->pHead->wLength, 5);
    EXPECT_EQ(link->cNCPDLength, 0);  // B3 protocol 4 keeps the empty NCPD
}

TEST_F(LinkTest, RefusedAndIgnoredCalls) {
    link->wRufAntwort = 1;
    Deliver(kConnectInd);
    ASSERT_EQ(TD_PutCount(), 1);
    // The last byte is the reject code, taken from wRufAntwort. No B-channel request goes out for
    // a refused call.
    EXPECT_EQ(SentHex(0), "0B 00 01 00 02 03 05 00 02 01 01");
    EXPECT_EQ(link->bPLCIValid, 1);  // until the network clears the call
    Deliver(Msg(0x04, 0x02, 6, Hex("02 01 BB 34")));
    EXPECT_EQ(link->bPLCIValid, 0);

    link->wRufAntwort = kRufIgnorieren;
    Trace();
    Deliver(kConnectInd);
    // The two are the refusing CONNECT RESP and the answer to the DISCONNECT IND. The ignored call
    // adds none, yet the link holds its PLCI.
    EXPECT_EQ(TD_PutCount(), 2);  // nothing sent
    EXPECT_EQ(Trace(),
              "\n***  Ankommender Ruf: SI: 1, Add-SI: 1, Source-EAZ: 3\n"
              "     Tel-Nr: 1234, Info:  nationale Nr ISDN Nr\n"
              "\n258->> ProcessMessage( CAPI_CONNECT, CAPI_SUB_INDICATION )");
    // A second call while the link holds the first one is nobody's.
    Deliver(Hex("14 00 01 00 02 02 06 00 03 01 00 01 01 33 05 21 31 32 33 34"));
    EXPECT_EQ(Trace(), "\n-->> GetAndDisp( CAPI_CONNECT, CAPI_SUB_INDICATION ) will keiner!");
    EXPECT_EQ(TD_PutCount(), 2);
    // Information elements arrive while the call is ignored.
    Deliver(Msg(0x07, 0x02, 7, Hex("02 01 24 00 02 41 42")));
    EXPECT_EQ(SentHex(2), "0A 00 01 00 07 03 07 00 02 01");
    EXPECT_EQ(Trace(),
              "\n<<-258 PutMessage( CAPI_INFO, CAPI_SUB_RESPONSE )"
              "\n***  Info: Display = 41 42 \n"
              "\n258->> ProcessMessage( CAPI_INFO, CAPI_SUB_INDICATION )");
    // An ignored call still ends with a DISCONNECT IND, which has to be answered; that frees the
    // link for the next call.
    Deliver(Msg(0x04, 0x02, 8, Hex("02 01 00 00")));
    EXPECT_EQ(SentHex(3), "0A 00 01 00 04 03 08 00 02 01");
    EXPECT_EQ(link->bPLCIValid, 0);
}

TEST_F(LinkTest, ACutDisconnectIndThatNamesItsPLCIStillEndsTheCall) {
    link->wRufAntwort = kRufIgnorieren;
    Deliver(kConnectInd);
    Trace();
    // PLCI 0x0102, no reason word: traced as cut, then answered and ended.
    Deliver(Msg(0x04, 0x02, 8, Hex("02 01")));
    EXPECT_EQ(Trace(),
              "\n\n==> GetAndDisp(): unvollst\xE4ndige Message verworfen: CAPI_DISCONNECT "
              "CAPI_SUB_INDICATION, 10 Bytes"
              "\n<<-258 PutMessage( CAPI_DISCONNECT, CAPI_SUB_RESPONSE )"
              "\n\n*258* VerbindungWurdeBeendet( 0 ): Kein Fehler"
              "\n0->> ProcessMessage( CAPI_DISCONNECT, CAPI_SUB_INDICATION )");
    EXPECT_EQ(SentHex(0), "0A 00 01 00 04 03 08 00 02 01");
    EXPECT_EQ(link->bPLCIValid, 0);
    // The missing reason counts as 0, so the hook sees 0000.
    EXPECT_EQ(link->aEvents.back(), "VerbindungWurdeBeendet 0000");
    // The next whole call is the link's.
    Deliver(Hex("14 00 01 00 02 02 09 00 03 01 00 01 01 33 05 21 31 32 33 34"));
    EXPECT_EQ(link->bPLCIValid, 1);
    EXPECT_EQ(link->dwPLCI, 0x0103u);
}

TEST_F(LinkTest, ACallWithoutNewsForTenMinutesIsGivenUpWhenTheNextComes) {
    FakeMonotonicClock clock;
    // Time comes from this clock alone, so ten minutes pass without waiting. It must be set before
    // the call arrives, as the link notes the time of its last message.
    w.services.pClock = &clock;
    link->wRufAntwort = kRufIgnorieren;
    Deliver(kConnectInd);  // PLCI 0x0102, its DISCONNECT IND never comes
    const Bytes kNext = Hex("14 00 01 00 02 02 06 00 03 01 00 01 01 33 05 21 35 35 35 35");
    // Any message for the held call is news: the ten minutes start again.
    clock.Advance(5 * 60 * 1000);
    // Five minutes into the call this INFO IND restarts the count. Without it the call would be
    // fifteen minutes old at the next check and would be given up there.
    Deliver(Msg(0x07, 0x02, 7, Hex("02 01 24 00 01 41")));
    // One millisecond short: 599999 ms since the INFO IND, so the held call stays and the new one
    // finds no taker. That refused CONNECT IND names another PLCI and does not count as news.
    clock.Advance(10 * 60 * 1000 - 1);
    Trace();
    Deliver(kNext);
    EXPECT_EQ(Trace(), "\n-->> GetAndDisp( CAPI_CONNECT, CAPI_SUB_INDICATION ) will keiner!");
    EXPECT_EQ(link->dwPLCI, 0x0102u);
    // Now exactly 600000 ms have passed, and the limit itself already counts as too long.
    clock.Advance(1);
    const int nSent = TD_PutCount();
    Deliver(kNext);
    EXPECT_EQ(Trace(),
              "\n\n==> HandleConnectInd(): Verbindung 258 zu lange ohne Nachricht, aufgegeben"
              "\n***  Ankommender Ruf: SI: 1, Add-SI: 1, Source-EAZ: 3\n"
              "     Tel-Nr: 5555, Info:  nationale Nr ISDN Nr\n"
              "\n259->> ProcessMessage( CAPI_CONNECT, CAPI_SUB_INDICATION )");
    EXPECT_EQ(link->bPLCIValid, 1);
    EXPECT_EQ(link->dwPLCI, 0x0103u);
    EXPECT_EQ(TD_PutCount(), nSent);  // nothing sent for the old call
    EXPECT_EQ(link->aEvents.back(), "AnkommenderRuf 5555");
    // A call of another controller never makes the link let go.
    clock.Advance(10 * 60 * 1000);
    // PLCI 0x0104 on controller 1. The silence is long enough again, but the link serves
    // controller 0, so it keeps PLCI 0x0103.
    Deliver(Hex("14 00 01 00 02 02 07 00 04 01 01 01 01 33 05 21 31 32 33 34"));
    EXPECT_EQ(link->dwPLCI, 0x0103u);
    // The clock is local and dies at the end of this test, while the link lives on until TearDown.
    // The services must not keep a pointer to it.
    w.services.pClock = nullptr;
}

TEST_F(LinkTest, InformationElements) {
    // An ignored call holds its PLCI without starting the B-channel set-up, so nothing but the
    // answers to the INFO INDs is sent.
    link->wRufAntwort = kRufIgnorieren;
    Deliver(kConnectInd);
    Trace();
    // Each element starts with its info number, low byte first: 02 06 is 0x0602. Then comes the
    // length of the structure and its contents, as in 04 00 31 32 33 for the units "123". Reading
    // units skips leading blanks and stops at the first character that is no digit: " -7x9" gives
    // -7.
    struct Case {
        const char* pszElement;  // info number, then the element structure
        // What is expected between the response line and the ProcessMessage line. It is empty when
        // the value repeats the previous one. The order of the cases matters for that reason.
        const char* pszTrace;
    } aCases[] = {
        {"02 06 04 00 31 32 33", "\n***  Info: Einheiten: 123\n"},
        {"02 06 04 00 31 32 33", ""},  // the same value again
        {"02 06 06 00 20 2D 37 78 39", "\n***  Info: Einheiten: -7\n"},
        {"03 06 05 31 32 2E 30 35", "\n***  Info: Datum/Uhrzeit = 12.05\n"},
        {"08 00 02 BB 80", "\n***  Info: Grund: B-Endsystem belegt\n"},
        {"07 06 01 05", "\n***  Info: Caller = 5\n"},
        {"18 00 01 07", "\n***  Info: CallState = 7 \n"},
        {"7E 00 02 00 FF", "\n***  Info: UserUser = 0 FF \n"},
        {"34 12 01 0A", "\n***  Info: Unknown 1234 = A \n"},
        {"24 00 00", "\n\n==> BKanalInfoMeldung: Leer!"},
    };
    for (const Case& c : aCases) {
        // PLCI 0x0102 of the held call goes in front of the element.
        Bytes aParams = Hex("02 01");
        Bytes aElement = Hex(c.pszElement);
        aParams.insert(aParams.end(), aElement.begin(), aElement.end());
        Deliver(Msg(0x07, 0x02, 9, aParams));
        // The response goes out before the element is evaluated, so even an empty or unknown
        // element is answered.
        EXPECT_EQ(Trace(), "\n<<-258 PutMessage( CAPI_INFO, CAPI_SUB_RESPONSE )" +
                               std::string(c.pszTrace) +
                               "\n258->> ProcessMessage( CAPI_INFO, CAPI_SUB_INDICATION )")
            << c.pszElement;
    }
    EXPECT_EQ(link->nEinheiten, -7);
    // After a new request the first value is reported again.
    link->bPLCIValid = 0;
    link->ListenRequest(1, 2, 3);
    link->bPLCIValid = 1;
    Deliver(Msg(0x07, 0x02, 10, Hex("02 01 02 06 03 00 2D 37")));
    EXPECT_EQ(link->aEvents.back(), "InfoEinheiten -7");
}

TEST_F(LinkTest, ConnectConfErrorLeavesTheLinkIdle) {
    link->ConnectRequest("123", 1, 0, 1, 0xFFFFFFFF);
    // The EAZ 1 goes out as the character '1' (31). The number is a structure of length 4: the
    // byte 81 and then the digits 123.
    EXPECT_EQ(SentHex(0), "16 00 01 00 02 00 00 00 00 83 3D 00 00 00 01 00 31 04 81 31 32 33");
    EXPECT_EQ(Trace(), "\n***  Anwahl: 123\n\n<<-0 PutMessage( CAPI_CONNECT, CAPI_SUB_REQUEST )");
    // The confirmation names PLCI 0x0101 but carries info 0x3302. With an error the PLCI is not
    // taken over, so no DISCONNECT is needed and the link can dial again.
    Deliver(Msg(0x02, 0x01, 0, Hex("01 01 02 33")));
    EXPECT_EQ(link->bPLCIValid, 0);
    EXPECT_EQ(link->wInfo, 0x3302);
    EXPECT_EQ(Trace(),
              "\n\n==> HandleConnectConf(): Fehler beim Aufbau D-Kanal Ebene 2"
              "\n0->> ProcessMessage( CAPI_CONNECT, CAPI_SUB_CONFIRM )");
    // A failed dial calls no hook; the caller learns of it from wInfo and the trace.
    EXPECT_TRUE(link->aEvents.empty());
}

TEST_F(LinkTest, OutgoingCallSendsATextAtOnce) {
    // Length 0 means a zero-terminated text, and its terminating zero is sent too.
    link->onB3Connected = [this] { link->SendData("Hallo Hier!", 0); };
    ConnectOutgoing();
    // The last entry, 86 00, was sent from inside the B3Connected hook, after the
    // CONNECT_B3_ACTIVE IND had been answered.
    EXPECT_EQ(SentKinds(), "02 00, 03 03, 40 00, 80 00, 82 00, 83 03, 86 00");
    EXPECT_EQ(SentHex(4), "0B 00 01 00 82 00 03 00 01 01 00");
    Bytes aReq = Sent(6);
    // Header 8, NCCI 2, length 2, data pointer 4, block number 1 and flags 2 make 19 bytes. So the
    // length stands at offset 10 and the block number at offset 16.
    EXPECT_EQ(aReq.size(), 19u);
    EXPECT_EQ(aReq[10], 12);  // "Hallo Hier!" with its terminating zero
    EXPECT_EQ(aReq[16], 0);   // block number 0
    uint8_t ab[16];
    ASSERT_EQ(TD_GetPutData(6, ab, sizeof ab), 12);
    EXPECT_STREQ(reinterpret_cast<char*>(ab), "Hallo Hier!");
    // AllDataSent before any confirmation, then again with it.
    EXPECT_EQ(link->aEvents, (std::vector<std::string>{"VerbindungAktiv <unbekannt>", "B3Connected",
                                                       "AllDataSent"}));
    EXPECT_EQ(w.dos.aLive.size(), 4u);  // three buffers of the registration, one pending
    // The confirmation gives back the buffer of block 0. Until then it must stay allocated,
    // because the message carries just its address.
    Deliver(DataB3Conf(0));
    EXPECT_EQ(link->aEvents.back(), "AllDataSent");
    EXPECT_EQ(link->aEvents.size(), 4u);
    EXPECT_EQ(w.dos.aLive.size(), 3u);
    EXPECT_EQ(link->PendingBlocks.nCount, 0);
}

TEST_F(LinkTest, WindowOfTwoBlocks) {
    Bytes aData(300);
    // The bytes wrap after 255, but the three blocks start with 0, 130 and 4, so lost or swapped
    // blocks would change the joined data.
    for (size_t i = 0; i < aData.size(); ++i) aData[i] = uint8_t(i);
    // 300 bytes become blocks of 130, 130 and 40. The first two fill the window; the third has to
    // wait for a confirmation.
    link->onB3Connected = [&] { link->SendData(aData.data(), 300); };
    ConnectOutgoing();
    // Two data requests have gone out when ConnectOutgoing returns, so this is the index of block
    // 0.
    int nFirst = TD_PutCount() - 2;
    EXPECT_EQ(SentKinds(nFirst), "86 00, 86 00");
    EXPECT_EQ(link->IsSendWindowFull(), 1);
    // Frees one place, and handling the confirmation sends block 2 into it at once. Blocks 1 and 2
    // are then pending and the window is full again.
    Deliver(DataB3Conf(0));
    EXPECT_EQ(SentKinds(nFirst + 2), "86 00");
    // Everything has been sent, but AllDataSent has not come yet: it is called when the window has
    // room and no data is left. That happens with confirmation 1 and again with confirmation 2,
    // hence the count of two below.
    EXPECT_EQ(link->aEvents.back(), "B3Connected");
    Deliver(DataB3Conf(1));
    EXPECT_EQ(link->aEvents.back(), "AllDataSent");
    Deliver(DataB3Conf(2));
    EXPECT_EQ(std::count(link->aEvents.begin(), link->aEvents.end(), "AllDataSent"), 2);
    // Blocks 0, 1, 2 of 130, 130 and 40 bytes, in order.
    Bytes aReceived;
    for (int i = 0; i < 3; ++i) {
        Bytes aReq = Sent(nFirst + i);
        EXPECT_EQ(aReq[16], i);
        uint8_t ab[130];
        uint16_t n = TD_GetPutData(nFirst + i, ab, sizeof ab);
        EXPECT_EQ(n, i < 2 ? 130 : 40);
        aReceived.insert(aReceived.end(), ab, ab + n);
    }
    EXPECT_EQ(aReceived, aData);
    // The three of the registration; all block buffers have been freed.
    EXPECT_EQ(w.dos.aLive.size(), 3u);
}

TEST_F(LinkTest, ConfirmationsOutOfOrderAndForBlocksNotPending) {
    ConnectOutgoing();
    // The next blocks are numbered 5 and 6, so a confirmation must be matched by its number and
    // not by its position in the list.
    link->cBlockNumber = 5;
    Bytes aData(260, 'x');
    link->SendData(aData.data(), 260);
    ASSERT_EQ(link->PendingBlocks.nCount, 2);
    int nSent = TD_PutCount();
    Trace();
    // Block 7 has not been sent yet. The link sets wInfo to 0xEEFF, traces it, and neither frees a
    // block nor sends one.
    Deliver(DataB3Conf(7));
    EXPECT_EQ(link->wInfo, 0xEEFF);
    EXPECT_EQ(Trace(),
              "\n\n==> HandleDataB3Conf(): unbekannter Code: EEFF"
              "\n257->> ProcessMessage( CAPI_DATA_B3, CAPI_SUB_CONFIRM )");
    EXPECT_EQ(TD_PutCount(), nSent);
    // Block 6 is confirmed before block 5. It is taken out from behind the head, and block 5 stays
    // pending with its buffer.
    Deliver(DataB3Conf(6));
    EXPECT_EQ(link->PendingBlocks.nCount, 1);
    EXPECT_EQ(link->PendingBlocks.pHead->wTag, 5);
    // A confirmation with an error frees the block and stops the sending.
    link->SendData(aData.data(), 10);
    EXPECT_EQ(link->PendingBlocks.nCount, 2);
    Deliver(DataB3Conf(5, 0x3309));
    EXPECT_EQ(link->PendingBlocks.nCount, 1);
    EXPECT_NE(Trace().find("\n\n==> HandleDataB3Conf(): Abbruch B-Kanal Ebene 2"),
              std::string::npos);
    // Three of the registration and one for block 7, which is still pending.
    EXPECT_EQ(w.dos.aLive.size(), 4u);
}

TEST_F(LinkTest, DestroyedWithAnActiveB3Connection) {
    ConnectOutgoing();
    link->SendData("abc", 0);
    // The destructor ends the B3 connection with a DISCONNECT_B3 REQ and frees the pending block
    // without waiting for its confirmation.
    link.reset();
    EXPECT_EQ(SentKinds(TD_PutCount() - 1), "84 00");
    EXPECT_EQ(w.dos.aLive.size(), 3u);  // the pending block's buffer came back
    // The later indications find no link.
    auto other = std::make_unique<TestLink>(access.get());
    other->SetTrace(&trace);
    Trace();
    Deliver(Msg(0x84, 0x02, 20, Hex("01 03 00 00 00")));
    EXPECT_EQ(Trace(), "\n-->> GetAndDisp( CAPI_DISCONNECT_B3, CAPI_SUB_INDICATION ) will keiner!");
}

TEST_F(LinkTest, SendDataBeforeTheB3ConnectionLosesNothing) {
    // Without a B3 connection the text stays in pSendList; no block buffer is allocated and
    // nothing is sent.
    link->SendData("abc", 0);
    EXPECT_EQ(link->pSendList->nCount, 1);
    EXPECT_EQ(TD_PutCount(), 0);
    EXPECT_EQ(w.dos.aLive.size(), 3u);
}

TEST_F(LinkTest, UnexpectedAndUntakenPairs) {
    // Two outcomes: a command and subcommand pair that the dispatcher does not know is traced as
    // an error, while a known pair that no link takes is traced as wanted by nobody. In the last
    // case the NCCI 0x0707 belongs to no link.
    struct Case {
        Bytes aMsg;
        const char* pszTrace;
    } aCases[] = {
        {Msg(0x05, 0x02, 1, {}),
         "\n\n===> Fehler: unbekannte Message( CAPI_LISTEN, CAPI_SUB_INDICATION )"},
        {Msg(0x41, 0x01, 1, {}),
         "\n\n===> Fehler: unbekannte Message( unbekannter CommandCode: 41, CAPI_SUB_CONFIRM )"},
        {Msg(0x02, 0x00, 1, Hex("01 01 00 00")),
         "\n\n===> Fehler: unbekannte Message( CAPI_CONNECT, CAPI_SUB_REQUEST )"},
        {Msg(0x06, 0x02, 1, {}),
         "\n-->> GetAndDisp( CAPI_GET_PARAMS, CAPI_SUB_INDICATION ) will keiner!"},
        {Msg(0x01, 0x01, 1, Hex("01 00")),
         "\n-->> GetAndDisp( CAPI_RESET_B3, CAPI_SUB_CONFIRM ) will keiner!"},
        {Msg(0x86, 0x02, 1, Hex("07 07 00 00 00 00 00 00 00 00 00")),
         "\n-->> GetAndDisp( CAPI_DATA_B3, CAPI_SUB_INDICATION ) will keiner!"},
    };
    for (const Case& c : aCases) {
        Deliver(c.aMsg);
        EXPECT_EQ(Trace(), c.pszTrace);
    }
    // Indications that nobody wants are not answered either.
    EXPECT_EQ(TD_PutCount(), 0);
}

TEST_F(LinkTest, PutMessageRefusalIsTraced) {
    TD_SetPutResult(0x1005);
    // The result is still 1: it tells that the request was made, not that the driver accepted it.
    // The refusal shows in the trace alone.
    EXPECT_EQ(link->ListenRequest(1, 2, 3), 1);
    EXPECT_EQ(Trace(),
              "\n<<-0 PutMessage( CAPI_LISTEN, CAPI_SUB_REQUEST )"
              "\n\n==> PutMessage( .. ): Message-Queue voll");
}

TEST_F(LinkTest, PollRules) {
    // One message per registration per poll; a short message ends the poll.
    Deliver(Msg(0x05, 0x01, 0, Hex("00 00 00")));
    testing::Queue(Msg(0x05, 0x01, 1, Hex("00 00 00")));
    testing::Queue(Msg(0x05, 0x01, 2, Hex("00 00 00")));
    // Two messages wait and one is taken, although both belong to the same registration.
    LeitwerkBase::GetAndDisp();
    EXPECT_EQ(TD_QueuedCount(), 1);
    // Seven bytes, less than the eight of the header. It is taken from the queue but handed to no
    // link.
    testing::Queue(Hex("07 00 01 00 05 01 00"));
    LeitwerkBase::GetAndDisp();
    LeitwerkBase::GetAndDisp();
    EXPECT_EQ(TD_QueuedCount(), 0);
    // The three LISTEN CONFs; the short message is not counted.
    EXPECT_EQ(link->nProcessed, 3);
    EXPECT_EQ(LeitwerkBase::IsGetAndDispRunning(), 0);

    // A poll from inside a hook does nothing.
    int nNested = 0;
    link->onRuf = [&] {
        testing::Queue(Msg(0x05, 0x01, 3, Hex("00 00 00")));
        // The outer poll is still running, so this call returns at once and the message queued
        // just before stays where it is. Handlers are therefore never entered a second time from a
        // hook.
        LeitwerkBase::GetAndDisp();
        nNested = TD_QueuedCount();
    };
    link->wRufAntwort = kRufIgnorieren;
    Deliver(kConnectInd);
    EXPECT_EQ(nNested, 1);
}

TEST_F(LinkTest, MessagesWithoutAllTheirFixedFieldsAreDroppedWithOneTraceLine) {
    // Every message here is shorter than its fixed fields or its structures demand. It must be
    // dropped before a handler reads it, or bytes behind its end would count as contents.
    struct Case {
        Bytes aMsg;
        const char* szTrace;
    };
    const Case cases[] = {
        // a CONNECT CONF without its info word would count as success
        {Msg(0x02, 0x01, 0, Hex("01 01")), "CAPI_CONNECT CAPI_SUB_CONFIRM, 10 Bytes"},
        // an 8-byte CONNECT IND would be a call with PLCI 0
        {Msg(0x02, 0x02, 5, {}), "CAPI_CONNECT CAPI_SUB_INDICATION, 8 Bytes"},
        // a calling number structure that runs past the end
        {Msg(0x02, 0x02, 5, Hex("02 01 00 01 00 33 05 21 31")),
         "CAPI_CONNECT CAPI_SUB_INDICATION, 17 Bytes"},
        {Msg(0x05, 0x01, 0, Hex("00 02")), "CAPI_LISTEN CAPI_SUB_CONFIRM, 10 Bytes"},
        // an information element that runs past the end
        {Msg(0x07, 0x02, 9, Hex("01 01 24 00 09 41")), "CAPI_INFO CAPI_SUB_INDICATION, 14 Bytes"},
        // a DISCONNECT IND without a whole PLCI
        {Msg(0x04, 0x02, 6, Hex("02")), "CAPI_DISCONNECT CAPI_SUB_INDICATION, 9 Bytes"},
        {Msg(0x86, 0x02, 9, Hex("01 03 08 00 00 00 00 00")),
         "CAPI_DATA_B3 CAPI_SUB_INDICATION, 16 Bytes"},
    };
    // An open dial gives the cut CONNECT CONF a link that would take it. The drops must leave this
    // dial open, so that the whole confirmation at the end still succeeds.
    EXPECT_EQ(link->ConnectRequest("123", 1, 0, 1, 0xFFFFFFFF), 1);
    Trace();
    int nSent = TD_PutCount();
    for (const Case& c : cases) {
        Deliver(c.aMsg);
        EXPECT_EQ(Trace(), std::string("\n\n==> GetAndDisp(): unvollst\xE4ndige Message "
                                       "verworfen: ") +
                               c.szTrace)
            << ToHex(c.aMsg);
    }
    // No state may have moved: no PLCI, no info word, no hook and no response.
    EXPECT_EQ(link->bPLCIValid, 0);
    EXPECT_EQ(link->wInfo, 0);
    EXPECT_TRUE(link->aEvents.empty());
    EXPECT_EQ(link->nProcessed, 0);
    EXPECT_EQ(TD_PutCount(), nSent);
    EXPECT_EQ(TD_QueuedCount(), 0);

    // Whole, the same confirmation is taken.
    Deliver(Msg(0x02, 0x01, 0, Hex("01 01 00 00")));
    EXPECT_EQ(link->bPLCIValid, 1);
}

TEST_F(LinkTest, ReceivedFarPointersOutsideTheRegisterBuffer) {
    link->ListenRequest(1, 2, 3);
    int nProcessed = link->nProcessed;
    Trace();
    for (int nPlace :
         {kPlaceMsgOutside, kPlaceMsgStraddles, kPlaceMsgUnreadable, kPlaceMsgRunsUnreadable}) {
        // Twelve parameter bytes, more than a LISTEN CONF needs, give the message enough length to
        // reach over a border.
        Deliver(Msg(0x05, 0x01, 0, Hex("00 00 00 00 00 00 00 00 00 00 00 00")), {}, nPlace);
        EXPECT_EQ(Trace(),
                  "\n\n==> GetAndDisp(): Message au\xDF"
                  "erhalb des Registrierungspuffers verworfen");
    }
    EXPECT_EQ(link->nProcessed, nProcessed);

    ConnectOutgoing();
    for (int nPlace : {kPlaceDataOutside, kPlaceDataStraddles, kPlaceDataRunsUnreadable}) {
        // The message is sound and just its data pointer is bad. So the block is dropped but still
        // acknowledged, and the message counts as handled; a block without its response would stay
        // open in the driver.
        Deliver(Msg(0x86, 0x02, 9, Hex("01 03 08 00 00 00 00 00 04 00 00")),
                Bytes{'1', '2', '3', '4', '5', '6', '7', '8'}, nPlace);
        EXPECT_EQ(Trace(),
                  "\n\n==> HandleDataB3Ind(): Datenblock au\xDF"
                  "erhalb des Registrierungspuffers verworfen"
                  "\n<<-257 PutMessage( CAPI_DATA_B3, CAPI_SUB_RESPONSE )"
                  "\n257->> ProcessMessage( CAPI_DATA_B3, CAPI_SUB_INDICATION )");
    }
    EXPECT_EQ(link->pReceiveList->nCount, 0);
    // An empty block is answered and adds nothing.
    Deliver(Msg(0x86, 0x02, 9, Hex("01 03 00 00 00 00 00 00 04 00 00")));
    EXPECT_EQ(link->pReceiveList->nCount, 0);
    EXPECT_EQ(SentKinds(TD_PutCount() - 1), "86 03");
}

TEST_F(LinkTest, LinkDestroyedByItsOwnHookDuringThePoll) {
    // The link disappears in the middle of its own CONNECT IND. After the hook the poll must not
    // touch it: no CONNECT RESP goes out, and the running flag is cleared all the same.
    link->onRuf = [this] { link.reset(); };
    testing::Queue(kConnectInd);
    LeitwerkBase::GetAndDisp();
    EXPECT_EQ(link, nullptr);
    EXPECT_EQ(LeitwerkBase::IsGetAndDispRunning(), 0);
    EXPECT_EQ(TD_PutCount(), 0);
}

TEST_F(LinkTest, SetTraceOnlyOnce) {
    ContractRecorder recorder;
    // SetUp has already set a trace. The second call is reported as a broken contract and the
    // first trace stays in place.
    link->SetTrace(nullptr);
    ASSERT_EQ(recorder.Reports().size(), 1u);
    EXPECT_EQ(recorder.Reports()[0].szCondition, "pFMeld == 0");
    EXPECT_EQ(recorder.Reports()[0].szFile, "LEITWERK");
    EXPECT_EQ(link->pFMeld, &trace);
}

TEST_F(LinkTest, SetB2Parameters) {
    ContractRecorder recorder;
    // 65 * 4 is 260, exactly the limit, which is still allowed. The shorter length must also reach
    // pSendList, which cuts the data into blocks.
    EXPECT_EQ(link->SetB2Parameters(65, 4), 1);  // 260 <= 130 * 2
    EXPECT_EQ(link->wDataLength, 65);
    EXPECT_EQ(link->pSendList->wMaxBlockLen, 65);
    // 131 * 2 is 262 and exceeds the 260 bytes of the registration, so the call is reported and
    // returns 0.
    EXPECT_EQ(link->SetB2Parameters(131, 2), 0);
    ASSERT_EQ(recorder.Reports().size(), 1u);
    // rfind with position 0 compares the beginning alone; the number behind "line " is left open.
    EXPECT_EQ(recorder.Reports()[0].szText.rfind(
                  "Assertion failed: ( (wDataLengthP * cWindowSizeP) <= "
                  "(pCAPIAccess->GetMaxLenB3Data() * pCAPIAccess->GetMaxCountB3Blocks())), file "
                  "LEITWERK, line ",
                  0),
              0u);
    link->bPLCIValid = 1;
    // 130 bytes would fit, so the refusal comes from the held call: the parameters are fixed while
    // a PLCI is valid.
    EXPECT_EQ(link->SetB2Parameters(65, 2), 0);
}

TEST_F(LinkTest, BChannelConfirmationErrorsClearTheCall) {
    struct Case {
        // The confirmations before the last one succeed and bring the link to the step under test.
        // The info words read low byte first: 06 32 is 0x3206. After a failing LISTEN_B3 CONF the
        // CONNECT RESP still goes out before the DISCONNECT REQ, unlike after the other two.
        std::vector<Bytes> aConfs;  // after the CONNECT IND; the last one fails
        const char* pszKinds;       // what the failing confirmation sends
        const char* pszTrace;
    } aCases[] = {
        {{Msg(0x40, 0x01, 1, Hex("02 01 06 32"))},
         "04 00",
         "\n\n==> HandleSelectB2ProtocolConf(): B2-Protokoll wird nicht unterst\xFCtzt"},
        {{Msg(0x40, 0x01, 1, Hex("02 01 00 00")), Msg(0x80, 0x01, 2, Hex("02 01 08 31"))},
         "04 00",
         "\n\n==> HandleSelectB3ProtocolConf(): NCPD falsch"},
        {{Msg(0x40, 0x01, 1, Hex("02 01 00 00")), Msg(0x80, 0x01, 2, Hex("02 01 00 00")),
          Msg(0x81, 0x01, 3, Hex("02 01 04 32"))},
         "02 03, 04 00",
         "\n\n==> HandleListenB3Conf(): PLCI nicht aktiv"},
    };
    for (const Case& c : aCases) {
        Deliver(kConnectInd);
        for (const Bytes& aConf : c.aConfs) {
            Trace();
            int nSent = TD_PutCount();
            Deliver(aConf);
            // Compares addresses, not contents, to find the last confirmation of the case.
            if (&aConf == &c.aConfs.back()) {
                EXPECT_EQ(SentKinds(nSent), c.pszKinds);
                EXPECT_NE(Trace().find(c.pszTrace), std::string::npos) << c.pszTrace;
            }
        }
        // Ends the call so that the next case can use PLCI 0x0102 with an idle link.
        Deliver(Msg(0x04, 0x02, 9, Hex("02 01 00 00")));
        EXPECT_EQ(link->bPLCIValid, 0);
        EXPECT_EQ(link->bNCCIValid, 0);
    }
}

TEST_F(LinkTest, DialledCallRefusedWhenActive) {
    link->wAktivAntwort = 0x10;
    link->ConnectRequest("5", 1, 0, 1, 0x3F);
    Deliver(Msg(0x02, 0x01, 0, Hex("01 01 00 00")));
    // The number structure has length 3: the byte 21, which is left out of the number, and the
    // digits 56.
    Deliver(Msg(0x03, 0x02, 1, Hex("01 01 03 21 35 36")));
    EXPECT_EQ(link->aEvents, (std::vector<std::string>{"VerbindungAktiv 56"}));
    // The CONNECT_ACTIVE IND is answered first. Then the DISCONNECT REQ with cause 0x10 takes the
    // place of SELECT_B2.
    EXPECT_EQ(SentKinds(), "02 00, 03 03, 04 00");
    EXPECT_EQ(SentHex(2), "0B 00 01 00 04 00 01 00 01 01 10");
}

TEST(LinkChain, WithoutLinksOrRegistration) {
    LeitwerkBase::GetAndDisp();  // nothing there: nothing happens
    DriverWorld w;
    // Without a driver the registration fails. The link can still be built, but its requests
    // return 0 and the poll never asks the driver for a message.
    TD_SetInstalled(0);
    CAPIAccess access(3, 1, 2, 130, w.services);
    TestLink link(&access);
    EXPECT_EQ(link.bAccessValid, 0);
    EXPECT_EQ(link.ListenRequest(1, 2, 3), 0);
    EXPECT_EQ(link.ConnectRequest("1", 1, 0, 0, 0), 0);
    EXPECT_EQ(link.DisconnectRequest(2), 0);  // no buffer: nothing sent, no stop
    LeitwerkBase::GetAndDisp();
    EXPECT_EQ(TD_GetMessageCalls(), 0);
    EXPECT_EQ(TD_PutCount(), 0);
}

TEST(LinkChain, OwnRegistrationAndOnePollPerRegistration) {
    DriverWorld w;
    CAPIAccess shared(3, 1, 2, 130, w.services);
    TestLink first(&shared);
    // A null access makes the link register by itself and own that registration. It gets blocks of
    // 2048 bytes and a window of 2, unlike the shared one.
    Leitwerk own(nullptr, 0xFF, 0, w.services);
    EXPECT_EQ(own.bOwnsAccess, 1);
    EXPECT_EQ(own.pCAPIAccess->nMaxLenB3Data, 2048);
    EXPECT_EQ(own.wDataLength, 2048);
    EXPECT_EQ(own.cWindowSize, 2);
    uint16_t wOwnId = own.pCAPIAccess->wApplId;
    // Two messages for the shared registration and one for the link's own. The poll takes one from
    // each, so one of the three remains.
    testing::Queue(Msg(0x05, 0x01, 0, Hex("00 00 00")), 1);
    testing::Queue(Msg(0x05, 0x01, 1, Hex("00 00 00")), 1);
    testing::Queue(Msg(0x05, 0x01, 0, Hex("00 00 00"), wOwnId), wOwnId);
    LeitwerkBase::GetAndDisp();
    EXPECT_EQ(TD_QueuedCount(), 1);
    EXPECT_EQ(first.nProcessed, 1);
}

// A 2.0 driver's messages and blocks lie in its own memory: they are read
// only when all their bytes can be read, else traced and dropped.
TEST(LinkChain, Capi20MessagesAndBlocksAtUnreadableAddresses) {
    DriverWorld w("CAPI20.DLL");
    CAPIAccess access(3, 1, 2, 130, w.services);
    ASSERT_EQ(access.IsCAPI20(), 1);
    FakeTraceConsole console;
    MeldungsAusgabe trace(console);  // outlives the link, which traces its clearing
    TestLink link(&access);
    link.SetTrace(&trace);
    for (int nPlace : {kPlaceMsgUnreadable, kPlaceMsgRunsUnreadable}) {
        console.strText.clear();
        // A 2.0 driver marks its confirmations with 0x81 where 1.1 uses 0x01, and its indications
        // with 0x82 in place of 0x02.
        testing::Queue(Msg(0x05, 0x81, 0, Hex("00 00 00 00 00 00 00 00 00 00 00 00")), 1, {},
                       nPlace);
        LeitwerkBase::GetAndDisp();
        EXPECT_EQ(console.strText,
                  "\n\n==> GetAndDisp(): Message an nicht lesbarer Adresse verworfen")
            << nPlace;
    }
    EXPECT_EQ(link.nProcessed, 0);

    // Dialled and connected with NCCI 0x0301 (the 1.1 layouts of the B3
    // messages stand with a 2.0 driver).
    ASSERT_EQ(link.ConnectRequest("123", 1, 0, 1, 0xFFFFFFFF), 1);
    // The same order as for a 1.1 driver: each message handled makes the link take the next step,
    // so they are queued and polled one at a time.
    for (const Bytes& m :
         {Msg(0x02, 0x81, 0, Hex("01 01 00 00")), Msg(0x03, 0x82, 1, Hex("01 01 00")),
          Msg(0x40, 0x81, 1, Hex("01 01 00 00")), Msg(0x80, 0x81, 2, Hex("01 01 00 00")),
          Msg(0x82, 0x81, 3, Hex("01 01 01 03 00 00")), Msg(0x83, 0x82, 2, Hex("01 03 00"))}) {
        testing::Queue(m);
        LeitwerkBase::GetAndDisp();
    }
    ASSERT_EQ(link.bNCCIValid, 1);
    const Bytes aDataInd = Msg(0x86, 0x82, 9, Hex("01 03 08 00 00 00 00 00 04 00 00"));
    const Bytes aData{'1', '2', '3', '4', '5', '6', '7', '8'};
    console.strText.clear();
    testing::Queue(aDataInd, 1, aData, kPlaceDataRunsUnreadable);
    LeitwerkBase::GetAndDisp();
    // The block is dropped but acknowledged, as with a 1.1 driver. Just the reason in the trace
    // differs: there is no register buffer to check against, so readability decides.
    EXPECT_EQ(console.strText,
              "\n\n==> HandleDataB3Ind(): Datenblock an nicht lesbarer Adresse verworfen"
              "\n<<-257 PutMessage( CAPI_DATA_B3, CAPI_SUB_RESPONSE )"
              "\n257->> ProcessMessage( CAPI_DATA_B3, unbekannter SubCommandCode: 82 )");
    EXPECT_EQ(link.pReceiveList->nCount, 0);
    // The same block in readable memory is taken.
    testing::Queue(aDataInd, 1, aData);
    LeitwerkBase::GetAndDisp();
    EXPECT_EQ(link.aEvents.back(), "DataReceived 12345678");
}

TEST(LinkChain, Capi20Variants) {
    DriverWorld w("CAPI20.DLL");
    CAPIAccess access(3, 1, 2, 130, w.services);
    ASSERT_EQ(access.IsCAPI20(), 1);
    TestLink link(&access);
    FakeTraceConsole console;
    MeldungsAusgabe trace(console);
    link.SetTrace(&trace);
    link.ListenRequest(0x0003, 0xA2, 0x3F);
    // Controller and info mask have four bytes each. The service mask 0xA2 goes out as the CIP
    // mask 0x16, and the EAZ mask has no field in this layout. A second, empty CIP mask and two
    // empty structures complete the 26 bytes.
    EXPECT_EQ(SentHex(0),
              "1A 00 01 00 05 00 00 00 00 00 00 00 3F 00 00 00 16 00 00 00 00 00 00 00 00 00");
    // CONNECT IND in the 2.0 layout with subcommand 0x82: PLCI 32 bit, CIP 3.
    link.wRufAntwort = 3;
    testing::Queue(Hex("14 00 01 00 02 82 05 00 01 02 03 00 03 00 00 04 21 80 31 32"));
    LeitwerkBase::GetAndDisp();
    EXPECT_EQ(link.dwPLCI, 0x00030201u);
    // The answer 3 goes out as a two-byte reject value behind the four-byte PLCI, followed by five
    // empty structures.
    EXPECT_EQ(SentHex(1), "13 00 01 00 02 03 05 00 01 02 03 00 03 00 00 00 00 00 00");
    EXPECT_NE(console.strText.find("\n***  Ankommender Ruf: SI: 7, Add-SI: 0, Source-EAZ: "),
              std::string::npos);
    // INFO IND comes as command 0x08 and is rewritten to 0x07; the response
    // keeps the 1.1 length over its 32-bit PLCI.
    testing::Queue(Hex("0F 00 01 00 08 82 06 00 01 02 24 00 02 41 42"));
    LeitwerkBase::GetAndDisp();
    EXPECT_EQ(SentHex(2), "0A 00 01 00 07 03 06 00 01 02");
    // The third byte of PLCI 0x00030201. It lies in the message buffer at offset 10, just behind
    // the ten bytes that the length field covers.
    EXPECT_EQ(access.GetWholeMsg()[10], 0x03);
}

}  // namespace
}  // namespace capi
