// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI 1.1 face of a real line's driver: the program's registrations
// (each delivered message placed in the register buffer the program gave,
// valid until its next GET_MESSAGE), their queues and LISTEN masks, and the
// calls the line reports, offered as CONNECT IND and ended with one
// DISCONNECT IND. Messages that find the queue full wait in the
// registration's backlog and move into the queue in order as the program
// fetches; none is ever dropped. While a backlog is full the line holds
// back (it stops reading its far end, whose own flow control keeps the
// rest), so a burst of calls is neither lost nor held in memory. A call
// that has had no news for longer than a call can ring ends with a
// DISCONNECT IND of the face's own. A line that only observes carries out
// no request that needs the network: those are confirmed with an info
// code. Safe to call from the program's thread and the line's thread; no
// entry waits for the network.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lines/line_driver/stop_signal.h"
#include "platform/api/monotonic_clock.h"

namespace lines {

class CapiFace {
public:
    using Trace = std::function<void(const std::string&)>;
    // The program's CONNECT RESP to a call of the line.
    struct Answer {
        uint32_t nKey = 0;
        bool bReject = false;
    };
    // strName names the line in trace lines; without a clock the steady
    // clock measures how old a call is. With bAnswers (a line that can
    // refuse a call) the program's answers wait for the line's thread in
    // TakeAnswers; without, they are traced as impossible here.
    CapiFace(std::string strName, Trace fnTrace, const MonotonicClock* pClock = nullptr,
             bool bAnswers = false);

    uint16_t Register(void* pBuffer, uint16_t nMessages, uint16_t nLevel3, uint16_t nDataBlocks,
                      uint16_t nDataLen);
    uint16_t Release(uint16_t wApplId);
    uint16_t Put(uint16_t wApplId, const void* pMsg);
    uint16_t Get(uint16_t wApplId, void** ppMsg);
    // The callback is called for each message that enters the
    // registration's queue from then on (also inside Get, when a waiting
    // message moves up), with the face's lock held: it must not call the
    // face.
    uint16_t SetSignal(uint16_t wApplId, void (*pfnSignal)(void));

    // A call rings: offered to every registration whose LISTEN masks take
    // it. A call of a key still open ends first.
    void OfferCall(uint32_t nKey, const std::string& strCaller, const std::string& strCalled);
    // One DISCONNECT IND to each registration still offered the call; false
    // when the key is not open.
    bool EndCall(uint32_t nKey);
    // Ends every open call (the line's connection was lost).
    void EndAllCalls();
    // Ends every call offered longer ago than the longest ring; also done
    // on each GET_MESSAGE and each new call.
    void EndStaleCalls();
    // The longest a call can ring (default kStaleCallMs).
    void SetStaleCallMs(int64_t nMs);
    // The reason word of the DISCONNECT IND for a call the line ends
    // (default kReasonNormal).
    void SetEndReason(uint16_t wReason);

    // True while a registration's backlog is full: the line reads nothing
    // more from its far end until the program has fetched.
    bool bHoldBack();
    // How long the backlog has been full without a break (0 when it is not).
    int64_t HeldBackMs();

    // Line's thread: the answers waiting, in the order the program gave
    // them; AnswerSignal() is readable while there are some.
    std::deque<Answer> TakeAnswers();
    const StopSignal& AnswerSignal() const { return answered_; }

    // The reason word of DISCONNECT IND for a call that ended on the line.
    static constexpr uint16_t kReasonNormal = 0x3480;
    // The info code of a request the line cannot carry out.
    static constexpr uint16_t kInfoNotSupported = 0x3203;
    // Digits of a caller's number that are kept (the message holds 180 bytes).
    static constexpr size_t kMaxDigits = 160;
    // Messages that wait behind a full queue, per registration, before the
    // line holds back. What the line had read already still joins them.
    static constexpr size_t kMaxBacklog = 512;
    // A call with no news for this long has ended unseen (its end was
    // lost on the line): ten minutes, longer than any exchange lets ring.
    static constexpr int64_t kStaleCallMs = 10 * 60 * 1000;

private:
    struct Registration {
        uint8_t* pBase = nullptr;
        uint16_t nMessages = 0;
        uint16_t iNext = 0;
        std::deque<std::vector<uint8_t>> queue;
        std::deque<std::vector<uint8_t>> backlog;  // waiting for room in queue
        bool bListen = false;
        uint16_t wEAZMask = 0;
        uint16_t wSIMask = 0;
        uint16_t wMsgNr = 0;
        void (*pfnSignal)(void) = nullptr;
    };
    struct Leg {
        uint16_t wApplId = 0;
        uint32_t nKey = 0;
        bool bEnded = false;  // DISCONNECT IND sent, DISCONNECT RESP awaited
    };

    struct Call {
        std::vector<uint16_t> aPLCI;
        int64_t nOfferedMs = 0;
    };

    void Queue(uint16_t wApplId, Registration& reg, std::vector<uint8_t> aMsg);
    void Confirm(uint16_t wApplId, Registration& reg, uint8_t cCmd, uint16_t wMsgNr, uint16_t wId,
                 uint16_t wInfo, uint8_t cController = 0, uint16_t wBlock = 0);
    void Disconnect(uint16_t wPLCI, Leg& leg, uint16_t wReason);
    bool EndCallLocked(uint32_t nKey);
    void EndStaleCallsLocked();
    void UpdateHoldBackLocked();
    uint16_t NewPLCI();
    void TraceLine(const std::string& strText);

    const std::string strName_;
    const Trace fnTrace_;
    const MonotonicClock& clock_;
    const bool bAnswers_;
    StopSignal answered_;
    std::mutex mtx_;
    std::deque<Answer> answers_;
    int64_t nStaleCallMs_ = kStaleCallMs;
    uint16_t wEndReason_ = kReasonNormal;
    bool bHoldBack_ = false;
    int64_t nHeldBackSinceMs_ = 0;
    std::map<uint16_t, Registration> mapReg_;
    std::map<uint16_t, Leg> mapLeg_;    // by PLCI
    std::map<uint32_t, Call> mapCall_;  // open calls by key
    uint16_t wNextApplId_ = 1;
    uint16_t wNextPLCI_ = 1;
};

}  // namespace lines
