// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI 1.1 face of a real line's driver: registrations, queues,
// LISTEN, and the line's calls as CONNECT IND and DISCONNECT IND. The byte
// layouts are the simulated line's CAPI 1.1 coding.
#include "lines/line_driver/capi_face.h"

#include <cstring>

#include "capi/capi_coding.h"
#include "lines/line_driver/message_slots.h"
#include "platform/api/steady_monotonic_clock.h"
#include "wire/capi11_layout.h"
#include "wire/frame_ops.h"

namespace lines {

namespace {

const wire::Capi11Layout kLayout11;

// The type octet of a caller's number as the line gives it: 0x11 for an
// international number ("00" or '+'), 0x21 for a national one (one leading
// '0'), 0x41 for a local one.
uint8_t TypeOctet(const std::string& s) {
    if (s.rfind("00", 0) == 0 || s.rfind("+", 0) == 0) return 0x11;
    if (s.rfind("0", 0) == 0) return 0x21;
    return 0x41;
}

}  // namespace

CapiFace::CapiFace(std::string strName, Trace fnTrace, const MonotonicClock* pClock, bool bAnswers)
    : strName_(std::move(strName)),
      fnTrace_(std::move(fnTrace)),
      clock_(pClock ? *pClock : SteadyMonotonicClock::Instance()),
      bAnswers_(bAnswers) {}

void CapiFace::TraceLine(const std::string& strText) {
    if (fnTrace_) fnTrace_("\n\n==> " + strName_ + ": " + strText);
}

uint16_t CapiFace::Register(void* pBuffer, uint16_t nMessages, uint16_t nLevel3,
                            uint16_t nDataBlocks, uint16_t nDataLen) {
    // The buffer is as large as the binding computes it, in 16-bit
    // arithmetic; only its message slots are used.
    const uint32_t nSize = uint16_t(nDataBlocks * nLevel3 * nDataLen + nMessages * 180);
    if (!pBuffer || nMessages == 0 || uint32_t(nMessages) * 180 > nSize) return 0;
    std::lock_guard<std::mutex> lock(mtx_);
    if (mapReg_.size() >= 0xFFFE) return 0;
    while (wNextApplId_ == 0 || mapReg_.count(wNextApplId_)) ++wNextApplId_;
    const uint16_t wId = wNextApplId_++;
    Registration& reg = mapReg_[wId];
    reg.pBase = static_cast<uint8_t*>(pBuffer);
    reg.nMessages = nMessages;
    return wId;
}

uint16_t CapiFace::Release(uint16_t wApplId) {
    std::lock_guard<std::mutex> lock(mtx_);
    if (!mapReg_.erase(wApplId)) return wire::kInfoApplId;
    for (auto it = mapLeg_.begin(); it != mapLeg_.end();) {
        if (it->second.wApplId != wApplId) {
            ++it;
            continue;
        }
        auto itCall = mapCall_.find(it->second.nKey);
        if (itCall != mapCall_.end()) std::erase(itCall->second.aPLCI, it->first);
        it = mapLeg_.erase(it);
    }
    UpdateHoldBackLocked();
    return 0;
}

uint16_t CapiFace::SetSignal(uint16_t wApplId, void (*pfnSignal)(void)) {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = mapReg_.find(wApplId);
    if (it == mapReg_.end()) return wire::kInfoApplId;
    // Called for every message queued from now on, on the thread that
    // queues it (the line's own for calls and their ends).
    it->second.pfnSignal = pfnSignal;
    return 0;
}

uint16_t CapiFace::Get(uint16_t wApplId, void** ppMsg) {
    return GetMessage(
        mtx_, mapReg_, wApplId, ppMsg, [this](Registration&) { EndStaleCallsLocked(); },
        [this](Registration& reg) {
            reg.queue.push_back(std::move(reg.backlog.front()));
            reg.backlog.pop_front();
            if (reg.pfnSignal) reg.pfnSignal();
            UpdateHoldBackLocked();
        });
}

void CapiFace::Queue(uint16_t, Registration& reg, std::vector<uint8_t> aMsg) {
    if (aMsg.empty()) return;
    // Confirmations and indications keep one order: none passes a message
    // that is already waiting. Nothing is dropped (a call whose end was
    // lost would hold the program's link for ever): the line holds back.
    if (!reg.backlog.empty() || reg.queue.size() >= reg.nMessages) {
        reg.backlog.push_back(std::move(aMsg));
        if (reg.backlog.size() >= kMaxBacklog) UpdateHoldBackLocked();
        return;
    }
    reg.queue.push_back(std::move(aMsg));
    // The program's callback only queues its fetch: it never calls back in.
    if (reg.pfnSignal) reg.pfnSignal();
}

void CapiFace::Confirm(uint16_t wApplId, Registration& reg, uint8_t cCmd, uint16_t wMsgNr,
                       uint16_t wId, uint16_t wInfo, uint8_t cController, uint16_t wBlock) {
    wire::Message m;
    m.cCommand = cCmd;
    m.cSub = wire::kSubConf;
    m.wApplId = wApplId;
    m.wMsgNr = wMsgNr;
    m.dwController = cController;
    m.wPLCI = wId;
    m.wNCCI = wId;
    m.wInfo = wInfo;
    m.wBlock = wBlock;
    uint8_t a[wire::kMaxMsgLen];
    size_t n = kLayout11.Write(m, a);
    Queue(wApplId, reg, std::vector<uint8_t>(a, a + n));
}

void CapiFace::Disconnect(uint16_t wPLCI, Leg& leg, uint16_t wReason) {
    leg.bEnded = true;
    auto it = mapReg_.find(leg.wApplId);
    if (it == mapReg_.end()) return;
    wire::Message m;
    m.cCommand = wire::kCmdDisconnect;
    m.cSub = wire::kSubInd;
    m.wApplId = leg.wApplId;
    m.wMsgNr = it->second.wMsgNr++;
    m.wPLCI = wPLCI;
    m.wInfo = wReason;
    uint8_t a[wire::kMaxMsgLen];
    size_t n = kLayout11.Write(m, a);
    Queue(leg.wApplId, it->second, std::vector<uint8_t>(a, a + n));
}

uint16_t CapiFace::Put(uint16_t wApplId, const void* pMsg) {
    if (!pMsg) return wire::kInfoMsgLen;
    uint8_t aMsg[wire::kMaxMsgLen];
    std::memcpy(aMsg, pMsg, 2);
    const uint16_t wLen = capi::PeekWord(aMsg);
    if (wLen < 8 || wLen > wire::kMaxMsgLen) return wire::kInfoMsgLen;
    std::memcpy(aMsg, pMsg, wLen);
    wire::Request a;
    const uint16_t wRc = kLayout11.Read(aMsg, wLen, a);
    std::lock_guard<std::mutex> lock(mtx_);
    auto itReg = mapReg_.find(wApplId);
    if (itReg == mapReg_.end()) return wire::kInfoApplId;
    if (wRc) return wRc;
    Registration& reg = itReg->second;
    // A request whose confirmation would find the backlog full is refused,
    // as a driver refuses one when its queue is full: what waits stays
    // bounded although nothing is dropped.
    if (a.cSub == wire::kSubReq && reg.backlog.size() >= kMaxBacklog) return wire::kInfoQueueFull;
    auto itLeg = mapLeg_.find(a.wId);
    const bool bOwnLeg = itLeg != mapLeg_.end() && itLeg->second.wApplId == wApplId;
    if (a.cSub == wire::kSubReq) {
        switch (a.cCommand) {
            case wire::kCmdListen:
                if (a.dwController != 0) {
                    Confirm(wApplId, reg, a.cCommand, a.wMsgNr, 0, 0x2001, uint8_t(a.dwController));
                    break;
                }
                reg.bListen = true;
                reg.wEAZMask = a.wEAZMask;
                reg.wSIMask = a.wSIMask;
                Confirm(wApplId, reg, a.cCommand, a.wMsgNr, 0, 0);
                break;
            case wire::kCmdConnect:
                TraceLine("Anrufen ist auf diesem Anschluss nicht m\xF6glich");
                Confirm(wApplId, reg, a.cCommand, a.wMsgNr, 0, kInfoNotSupported);
                break;
            case wire::kCmdDisconnect:
                if (!bOwnLeg) {
                    Confirm(wApplId, reg, a.cCommand, a.wMsgNr, a.wId, wire::kInfoPLCI);
                } else if (itLeg->second.bEnded) {
                    Confirm(wApplId, reg, a.cCommand, a.wMsgNr, a.wId, 0x3204);
                } else {
                    // The program lets go of the call; it goes on ringing
                    // elsewhere.
                    Confirm(wApplId, reg, a.cCommand, a.wMsgNr, a.wId, 0);
                    auto itCall = mapCall_.find(itLeg->second.nKey);
                    if (itCall != mapCall_.end()) std::erase(itCall->second.aPLCI, a.wId);
                    Disconnect(a.wId, itLeg->second, 0);
                }
                break;
            case wire::kCmdInfo:
                Confirm(wApplId, reg, a.cCommand, a.wMsgNr, a.wId,
                        bOwnLeg && !itLeg->second.bEnded ? 0 : wire::kInfoPLCI);
                break;
            default:
                // B channel and data requests: this line carries no B channel.
                Confirm(wApplId, reg, a.cCommand, a.wMsgNr, a.wId, kInfoNotSupported, 0, a.wBlock);
                break;
        }
        return 0;
    }
    switch (a.cCommand) {
        case wire::kCmdConnect:
            if (!bOwnLeg || itLeg->second.bEnded) break;
            if (bAnswers_) {
                answers_.push_back(Answer{itLeg->second.nKey, a.wReject != 0});
                answered_.Wake();
                break;
            }
            TraceLine(a.wReject ? "Abweisen ist auf diesem Anschluss nicht m\xF6glich"
                                : "Annehmen ist auf diesem Anschluss nicht m\xF6glich");
            break;
        case wire::kCmdDisconnect:
            if (bOwnLeg && itLeg->second.bEnded) mapLeg_.erase(itLeg);
            break;
        default:
            break;
    }
    return 0;
}

uint16_t CapiFace::NewPLCI() {
    for (uint32_t n = 0; n < 0xFFFF; ++n) {
        uint16_t w = wNextPLCI_++;
        if (wNextPLCI_ == 0) wNextPLCI_ = 1;
        if (w != 0 && !mapLeg_.count(w)) return w;
    }
    return 0;
}

void CapiFace::OfferCall(uint32_t nKey, const std::string& strCaller,
                         const std::string& strCalled) {
    std::lock_guard<std::mutex> lock(mtx_);
    EndCallLocked(nKey);
    EndStaleCallsLocked();
    Call& call = mapCall_[nKey];
    call.nOfferedMs = clock_.NowMs();
    std::vector<uint16_t>& aLegs = call.aPLCI;
    // The EAZ is the called own number's last digit; none when unknown.
    uint8_t cEAZ = 0;
    if (!strCalled.empty() && strCalled.back() >= '0' && strCalled.back() <= '9')
        cEAZ = uint8_t(strCalled.back());
    const uint16_t wEAZBit = uint16_t(1u << (cEAZ ? cEAZ - '0' : 0));
    const uint16_t wSIBit = 1u << 1;  // telephony
    wire::PartyNumber nr;
    if (!strCaller.empty()) {
        nr.bPresent = true;
        nr.cType = TypeOctet(strCaller);
        nr.strDigits = strCaller.substr(0, kMaxDigits);
        // Control bytes never reach the program's texts.
        for (char& c : nr.strDigits)
            if (uint8_t(c) < 0x20 || c == 0x7F) c = '?';
    }
    for (auto& [wApplId, reg] : mapReg_) {
        if (!reg.bListen || !(reg.wEAZMask & wEAZBit) || !(reg.wSIMask & wSIBit)) continue;
        const uint16_t wPLCI = NewPLCI();
        if (wPLCI == 0) break;
        wire::Message m;
        m.cCommand = wire::kCmdConnect;
        m.cSub = wire::kSubInd;
        m.wApplId = wApplId;
        m.wMsgNr = reg.wMsgNr++;
        m.wPLCI = wPLCI;
        m.cSI = 1;
        m.cEAZ = cEAZ;
        m.nrCalling = nr;
        uint8_t a[wire::kMaxMsgLen];
        size_t n = kLayout11.Write(m, a);
        mapLeg_[wPLCI] = Leg{wApplId, nKey, false};
        aLegs.push_back(wPLCI);
        Queue(wApplId, reg, std::vector<uint8_t>(a, a + n));
    }
}

bool CapiFace::EndCallLocked(uint32_t nKey) {
    auto it = mapCall_.find(nKey);
    if (it == mapCall_.end()) return false;
    for (uint16_t wPLCI : it->second.aPLCI) {
        auto itLeg = mapLeg_.find(wPLCI);
        if (itLeg != mapLeg_.end() && !itLeg->second.bEnded)
            Disconnect(wPLCI, itLeg->second, wEndReason_);
    }
    mapCall_.erase(it);
    return true;
}

bool CapiFace::EndCall(uint32_t nKey) {
    std::lock_guard<std::mutex> lock(mtx_);
    return EndCallLocked(nKey);
}

void CapiFace::EndAllCalls() {
    std::lock_guard<std::mutex> lock(mtx_);
    while (!mapCall_.empty()) EndCallLocked(mapCall_.begin()->first);
}

void CapiFace::EndStaleCallsLocked() {
    const int64_t nNow = clock_.NowMs();
    for (auto it = mapCall_.begin(); it != mapCall_.end();) {
        const uint32_t nKey = it->first;
        if (nNow - it->second.nOfferedMs < nStaleCallMs_) {
            ++it;
            continue;
        }
        bool bOffered = false;  // to a registration that has not heard its end
        for (uint16_t wPLCI : it->second.aPLCI) {
            auto itLeg = mapLeg_.find(wPLCI);
            bOffered = bOffered || (itLeg != mapLeg_.end() && !itLeg->second.bEnded);
        }
        ++it;
        if (bOffered)
            TraceLine("Anruf " + std::to_string(nKey) +
                      " zu lange ohne Nachricht, als beendet gemeldet");
        EndCallLocked(nKey);
    }
}

void CapiFace::EndStaleCalls() {
    std::lock_guard<std::mutex> lock(mtx_);
    EndStaleCallsLocked();
}

void CapiFace::SetStaleCallMs(int64_t nMs) {
    std::lock_guard<std::mutex> lock(mtx_);
    nStaleCallMs_ = nMs;
}

void CapiFace::SetEndReason(uint16_t wReason) {
    std::lock_guard<std::mutex> lock(mtx_);
    wEndReason_ = wReason;
}

void CapiFace::UpdateHoldBackLocked() {
    const bool bFull = bAnyBacklogFull(mapReg_, kMaxBacklog);
    if (bFull && !bHoldBack_) nHeldBackSinceMs_ = clock_.NowMs();
    bHoldBack_ = bFull;
}

bool CapiFace::bHoldBack() {
    std::lock_guard<std::mutex> lock(mtx_);
    return bHoldBack_;
}

int64_t CapiFace::HeldBackMs() {
    std::lock_guard<std::mutex> lock(mtx_);
    return bHoldBack_ ? clock_.NowMs() - nHeldBackSinceMs_ : 0;
}

std::deque<CapiFace::Answer> CapiFace::TakeAnswers() {
    std::lock_guard<std::mutex> lock(mtx_);
    answered_.Drain();
    std::deque<Answer> a;
    a.swap(answers_);
    return a;
}

}  // namespace lines
