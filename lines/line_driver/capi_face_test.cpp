// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's CAPI face with a registration of a small queue: bursts of
// calls wait behind the full queue and reach the program in order, a full
// backlog holds the line back and loses nothing, calls without news end
// after ten minutes, and the signal for each message that enters the queue.
#include "lines/line_driver/capi_face.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fake_monotonic_clock.h"
#include "testing/test_call_monitor.h"

namespace {

using line_test::DisconnectInd;
using line_test::ReadConnectInd;

int g_nSignals = 0;
void CountSignal() {
    ++g_nSignals;
}

// A registration of nMessages slots on the face, listening to every call.
struct Program {
    FakeMonotonicClock clock;
    lines::CapiFace face;
    std::vector<std::string> aTrace;
    std::vector<uint8_t> aBuffer;
    uint16_t wApplId = 0;

    explicit Program(uint16_t nMessages, bool bAnswers = false)
        : face(
              "Testleitung", [this](const std::string& s) { aTrace.push_back(s); }, &clock,
              bAnswers),
          aBuffer(nMessages * 180u) {
        wApplId = face.Register(aBuffer.data(), nMessages, 0, 0, 0);
        g_nSignals = 0;
        face.SetSignal(wApplId, &CountSignal);
    }
    uint16_t Put(std::vector<uint8_t> a) {
        a[0] = uint8_t(a.size());
        a[2] = uint8_t(wApplId);
        a[3] = uint8_t(wApplId >> 8);
        return face.Put(wApplId, a.data());
    }
    void Listen() {
        Put({0, 0, 0, 0, 0x05, 0x00, 0, 0, 0, 0x3F, 0, 0, 0, 0xFF, 0x03, 0xA2, 0x00});
        EXPECT_EQ(Next().size(), 11u);  // LISTEN CONF
    }
    // The next message, empty when the queue is empty.
    std::vector<uint8_t> Next() {
        void* p = nullptr;
        if (face.Get(wApplId, &p) != 0) return {};
        const uint8_t* pMsg = static_cast<const uint8_t*>(p);
        return std::vector<uint8_t>(pMsg, pMsg + (pMsg[0] | (pMsg[1] << 8)));
    }
};

TEST(CapiFace, ABurstOfCallsWaitsBehindTheFullQueueAndIsFetchedInOrder) {
    Program prog(3);
    ASSERT_NE(prog.wApplId, 0);
    prog.Listen();
    g_nSignals = 0;
    // Three calls, each rung and ended, before the program fetches once.
    for (uint32_t nKey = 1; nKey <= 3; ++nKey) {
        prog.face.OfferCall(nKey, "0301234" + std::to_string(nKey), "5");
        prog.face.EndCall(nKey);
    }
    EXPECT_EQ(g_nSignals, 3);  // only the messages that entered the queue
    for (uint32_t nKey = 1; nKey <= 3; ++nKey) {
        const line_test::ConnectInd c = ReadConnectInd(prog.Next());
        ASSERT_TRUE(c.bOk) << nKey;
        EXPECT_EQ(c.strDigits, "0301234" + std::to_string(nKey));
        EXPECT_EQ(DisconnectInd(prog.Next()), uint32_t(c.wPLCI) << 16 | 0x3480) << nKey;
    }
    EXPECT_TRUE(prog.Next().empty());
    // Each message that moved up from the backlog was signalled as it did.
    EXPECT_EQ(g_nSignals, 6);
    EXPECT_TRUE(prog.aTrace.empty());

    // The queue is free again: a new call enters it at once.
    prog.face.OfferCall(9, "0309", "5");
    EXPECT_EQ(g_nSignals, 7);
    EXPECT_EQ(ReadConnectInd(prog.Next()).strDigits, "0309");
}

TEST(CapiFace, AConfirmationQueuesBehindTheWaitingIndications) {
    Program prog(1);
    prog.Listen();
    prog.face.OfferCall(1, "0301", "5");
    prog.face.OfferCall(2, "0302", "5");
    // LISTEN REQ again: its confirmation comes after both calls.
    EXPECT_EQ(prog.Put({0, 0, 0, 0, 0x05, 0x00, 7, 0, 0, 0x3F, 0, 0, 0, 0xFF, 0x03, 0xA2, 0x00}),
              0);
    EXPECT_EQ(ReadConnectInd(prog.Next()).strDigits, "0301");
    EXPECT_EQ(ReadConnectInd(prog.Next()).strDigits, "0302");
    EXPECT_EQ(line_test::Hex(prog.Next()),
              line_test::Hex({11, 0, uint8_t(prog.wApplId), 0, 0x05, 0x01, 7, 0, 0, 0, 0}));
    EXPECT_TRUE(prog.Next().empty());
}

TEST(CapiFace, AFullBacklogHoldsTheLineBackAndNothingIsDropped) {
    Program prog(1);
    prog.Listen();
    const uint32_t nMax = uint32_t(lines::CapiFace::kMaxBacklog);
    // One call in the queue; the backlog fills up to its bound and beyond
    // it with what the line had read already.
    for (uint32_t n = 0; n < nMax; ++n) prog.face.OfferCall(n, std::to_string(1000 + n), "5");
    EXPECT_FALSE(prog.face.bHoldBack());
    prog.face.OfferCall(nMax, std::to_string(1000 + nMax), "5");
    EXPECT_TRUE(prog.face.bHoldBack());
    for (uint32_t n = nMax + 1; n < nMax + 5; ++n) {
        prog.face.OfferCall(n, std::to_string(1000 + n), "5");
        prog.face.EndCall(n);
    }
    EXPECT_EQ(prog.face.HeldBackMs(), 0);
    // A request now would add its confirmation: refused as by a full queue.
    EXPECT_EQ(prog.Put({0, 0, 0, 0, 0x05, 0x00, 7, 0, 0, 0x3F, 0, 0, 0, 0xFF, 0x03, 0xA2, 0x00}),
              0x1005);
    prog.clock.Advance(61000);
    EXPECT_EQ(prog.face.HeldBackMs(), 61000);
    // Fetching makes room: the line reads again once the backlog is below
    // its bound.
    EXPECT_EQ(ReadConnectInd(prog.Next()).strDigits, "1000");
    for (uint32_t n = 1; n <= 8; ++n) {
        EXPECT_TRUE(prog.face.bHoldBack()) << n;
        ASSERT_EQ(ReadConnectInd(prog.Next()).strDigits, std::to_string(1000 + n));
    }
    EXPECT_FALSE(prog.face.bHoldBack());
    EXPECT_EQ(prog.face.HeldBackMs(), 0);
    for (uint32_t n = 9; n < nMax + 5; ++n) {
        const line_test::ConnectInd c = ReadConnectInd(prog.Next());
        ASSERT_EQ(c.strDigits, std::to_string(1000 + n));
        if (n > nMax) {
            ASSERT_EQ(DisconnectInd(prog.Next()), uint32_t(c.wPLCI) << 16 | 0x3480) << n;
        }
    }
    EXPECT_TRUE(prog.Next().empty());
    EXPECT_TRUE(prog.aTrace.empty());
}

TEST(CapiFace, ACallWithoutNewsForTenMinutesEndsWithADisconnectIndOfItsOwn) {
    Program prog(3);
    prog.Listen();
    prog.face.OfferCall(1, "0301", "5");  // its end is lost on the line
    const line_test::ConnectInd c1 = ReadConnectInd(prog.Next());
    prog.clock.Advance(lines::CapiFace::kStaleCallMs - 1);
    prog.face.OfferCall(2, "0302", "5");
    const line_test::ConnectInd c2 = ReadConnectInd(prog.Next());
    EXPECT_TRUE(prog.Next().empty());
    prog.clock.Advance(1);
    // The next poll finds the first call ended; the second rings on.
    EXPECT_EQ(DisconnectInd(prog.Next()), uint32_t(c1.wPLCI) << 16 | 0x3480);
    EXPECT_TRUE(prog.Next().empty());
    EXPECT_EQ(prog.aTrace,
              std::vector<std::string>{
                  "\n\n==> Testleitung: Anruf 1 zu lange ohne Nachricht, als beendet gemeldet"});
    // Its late end on the line finds no call; the second's end still comes.
    EXPECT_FALSE(prog.face.EndCall(1));
    EXPECT_TRUE(prog.face.EndCall(2));
    EXPECT_EQ(DisconnectInd(prog.Next()), uint32_t(c2.wPLCI) << 16 | 0x3480);
}

TEST(CapiFace, ALineThatCanRefuseGetsTheProgramsAnswersOnItsThreadInOrder) {
    Program prog(8, true);
    prog.Listen();
    EXPECT_FALSE(prog.face.AnswerSignal().bPending());
    prog.face.OfferCall(7, "0301", "5");
    prog.face.OfferCall(8, "0302", "5");
    const uint16_t w7 = ReadConnectInd(prog.Next()).wPLCI;
    const uint16_t w8 = ReadConnectInd(prog.Next()).wPLCI;
    auto resp = [&](uint16_t wPLCI, uint8_t cReject) {
        return prog.Put(
            {0, 0, 0, 0, 0x02, 0x03, 0, 0, uint8_t(wPLCI), uint8_t(wPLCI >> 8), cReject});
    };
    EXPECT_EQ(resp(w8, 0), 0);
    EXPECT_EQ(resp(w7, 3), 0);
    EXPECT_EQ(resp(0x7777, 1), 0);  // no call of the program's: nothing
    EXPECT_TRUE(prog.face.AnswerSignal().bPending());
    const auto a = prog.face.TakeAnswers();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].nKey, 8u);
    EXPECT_FALSE(a[0].bReject);
    EXPECT_EQ(a[1].nKey, 7u);
    EXPECT_TRUE(a[1].bReject);
    EXPECT_FALSE(prog.face.AnswerSignal().bPending());
    EXPECT_TRUE(prog.aTrace.empty());

    // An answer to a call that has already ended is not passed on.
    prog.face.EndCall(7);
    EXPECT_EQ(DisconnectInd(prog.Next()), uint32_t(w7) << 16 | 0x3480);
    EXPECT_EQ(resp(w7, 1), 0);
    EXPECT_TRUE(prog.face.TakeAnswers().empty());
}

}  // namespace
