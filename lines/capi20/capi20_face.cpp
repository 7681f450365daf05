// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI 1.1 face of the libcapi20 line: registrations, queues and the
// program's requests handed to the line's thread.
#include "lines/capi20/capi20_face.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "capi/capi_coding.h"
#include "lines/line_driver/message_slots.h"
#include "platform/api/steady_monotonic_clock.h"
#include "wire/frame_ops.h"
#include "wire/message_layout.h"

namespace lines {

namespace {

// Copies n bytes from an address the program gave; false instead of a
// crash when they do not lie in readable memory.
bool ReadSafely(void* pTo, uint32_t dwFrom, size_t n) {
    if (n == 0) return true;
    if (dwFrom == 0) return false;
    iovec local{pTo, n};
    iovec remote{reinterpret_cast<void*>(uintptr_t(dwFrom)), n};
    ssize_t nRc = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (nRc == ssize_t(n)) return true;
    if (nRc < 0 && (errno == ENOSYS || errno == EPERM)) {
        std::memcpy(pTo, remote.iov_base, n);  // no way to check here: trust the caller
        return true;
    }
    return false;
}

}  // namespace

uint16_t Capi20Face::Register(void* pBuffer, uint16_t nMessages, uint16_t nLevel3,
                              uint16_t nDataBlocks, uint16_t nDataLen) {
    // The buffer is as large as the binding computes it, in 16-bit
    // arithmetic: the message slots, then the data blocks.
    const uint32_t nSize = uint16_t(nDataBlocks * nLevel3 * nDataLen + nMessages * 180);
    if (!pBuffer || nMessages == 0 || uint32_t(nMessages) * 180 > nSize) return 0;
    uint16_t wId;
    {
        std::lock_guard<std::mutex> lock(mtx_);
        if (mapReg_.size() >= 0xFFFE) return 0;
        while (wNextApplId_ == 0 || mapReg_.count(wNextApplId_)) ++wNextApplId_;
        wId = wNextApplId_++;
        Registration& reg = mapReg_[wId];
        reg.pBase = static_cast<uint8_t*>(pBuffer);
        reg.nSize = nSize;
        reg.nMessages = nMessages;
        reg.params = {nLevel3, nDataBlocks, nDataLen};
        work_q_.push_back(Work{Work::Kind::Register, wId, {}, {}});
    }
    work_.Wake();
    return wId;
}

uint16_t Capi20Face::Release(uint16_t wApplId) {
    {
        std::lock_guard<std::mutex> lock(mtx_);
        // Only ids of this driver: libcapi20's ids belong to the whole machine.
        if (!mapReg_.erase(wApplId)) return wire::kInfoApplId;
        work_q_.push_back(Work{Work::Kind::Release, wApplId, {}, {}});
    }
    work_.Wake();
    return 0;
}

uint16_t Capi20Face::SetSignal(uint16_t wApplId, void (*pfnSignal)(void)) {
    std::lock_guard<std::mutex> lock(mtx_);
    auto it = mapReg_.find(wApplId);
    if (it == mapReg_.end()) return wire::kInfoApplId;
    // Called on the line's thread for every message queued from now on.
    it->second.pfnSignal = pfnSignal;
    return 0;
}

uint16_t Capi20Face::Put(uint16_t wApplId, const void* pMsg) {
    if (!pMsg) return wire::kInfoMsgLen;
    const uint8_t* p = static_cast<const uint8_t*>(pMsg);
    const uint16_t wLen = capi::PeekWord(p);
    if (wLen < 8 || wLen > wire::kMaxMsgLen) return wire::kInfoMsgLen;
    Work w{Work::Kind::Put, wApplId, std::vector<uint8_t>(p, p + wLen), {}};
    // A DATA_B3 REQ's block is taken now: the program may reuse it once
    // the request is put.
    if (w.aMsg[4] == 0x86 && w.aMsg[5] == wire::kSubReq && wLen >= 16) {
        const uint16_t nData = capi::PeekWord(p + 10);
        if (nData > wire::kMaxDataLen) return 0x1003;
        w.aData.resize(nData);
        if (!ReadSafely(w.aData.data(), capi::PeekDword(p + 12), nData)) return 0x1003;
    }
    {
        std::lock_guard<std::mutex> lock(mtx_);
        if (!mapReg_.count(wApplId)) return wire::kInfoApplId;
        work_q_.push_back(std::move(w));
    }
    work_.Wake();
    return 0;
}

uint16_t Capi20Face::Get(uint16_t wApplId, void** ppMsg) {
    return GetMessage(
        mtx_, mapReg_, wApplId, ppMsg, [](Registration&) {},
        [](Registration& reg) {
            Waiting w = std::move(reg.backlog.front());
            reg.backlog.pop_front();
            Enter(reg, std::move(w.aMsg), w.aData);
        });
}

std::deque<Capi20Face::Work> Capi20Face::TakeWork() {
    work_.Drain();
    std::lock_guard<std::mutex> lock(mtx_);
    std::deque<Work> q;
    q.swap(work_q_);
    return q;
}

std::map<uint16_t, Capi20Face::RegisterParams> Capi20Face::Registrations() {
    std::lock_guard<std::mutex> lock(mtx_);
    std::map<uint16_t, RegisterParams> m;
    for (auto& [w, reg] : mapReg_) m[w] = reg.params;
    return m;
}

bool Capi20Face::bRegistered(uint16_t wApplId) {
    std::lock_guard<std::mutex> lock(mtx_);
    return mapReg_.count(wApplId) != 0;
}

void Capi20Face::SetTrace(Trace fnTrace) {
    std::lock_guard<std::mutex> lock(mtx_);
    fnTrace_ = std::move(fnTrace);
}

namespace {

bool bDataInd(const std::vector<uint8_t>& aMsg) {
    return aMsg[4] == 0x86 && aMsg[5] == wire::kSubInd &&
           aMsg.size() >= Capi20Face::kDataPointerOffset + 4;
}

}  // namespace

uint32_t Capi20Face::BlockSlots(const Registration& reg) {
    // The data block slots lie behind the message slots; as many as lie
    // wholly in the buffer, at most as many as the program asked for.
    const uint32_t nArea = uint32_t(reg.nMessages) * wire::kMaxMsgLen;
    const uint32_t nLen = reg.params.nDataLen;
    uint32_t nSlots = nLen ? (reg.nSize - nArea) / nLen : 0;
    const uint32_t nWanted = uint32_t(reg.params.nDataBlocks) * reg.params.nLevel3;
    return nSlots > nWanted ? nWanted : nSlots;
}

void Capi20Face::Enter(Registration& reg, std::vector<uint8_t> aMsg,
                       const std::vector<uint8_t>& aData) {
    if (bDataInd(aMsg)) {
        // The block goes into the next data block slot; the slots take turns.
        const uint32_t nSlots = BlockSlots(reg);
        const uint32_t nLen = reg.params.nDataLen;
        uint8_t* pBlock = reg.pBase + uint32_t(reg.nMessages) * wire::kMaxMsgLen +
                          (reg.iNextBlock % nSlots) * nLen;
        reg.iNextBlock = (reg.iNextBlock + 1) % nSlots;
        if (!aData.empty()) std::memcpy(pBlock, aData.data(), aData.size());
        capi::PokeDword(aMsg.data() + kDataPointerOffset, uint32_t(uintptr_t(pBlock)));
    }
    reg.queue.push_back(std::move(aMsg));
    // The program's callback only queues its fetch: it never calls back in.
    if (reg.pfnSignal) reg.pfnSignal();
}

bool Capi20Face::Deliver(uint16_t wApplId, std::vector<uint8_t> aMsg,
                         const std::vector<uint8_t>& aData) {
    if (aMsg.size() < 8 || aMsg.size() > wire::kMaxMsgLen) return false;
    {
        std::lock_guard<std::mutex> lock(mtx_);
        auto it = mapReg_.find(wApplId);
        if (it == mapReg_.end()) return false;
        Registration& reg = it->second;
        if (bDataInd(aMsg) && (BlockSlots(reg) == 0 || aData.size() > reg.params.nDataLen))
            return false;
        capi::PokeWord(aMsg.data() + 2, wApplId);
        // None passes a message that is already waiting.
        if (reg.backlog.empty() && reg.queue.size() < reg.nMessages) {
            Enter(reg, std::move(aMsg), aData);
            return true;
        }
        // Nothing is dropped (a lost DISCONNECT IND would hold the
        // program's link): the line's thread holds back instead.
        reg.backlog.push_back(Waiting{std::move(aMsg), aData});
    }
    return true;
}

bool Capi20Face::bHoldBack() {
    std::lock_guard<std::mutex> lock(mtx_);
    const bool bFull = bAnyBacklogFull(mapReg_, kMaxBacklog);
    if (bFull && !bHeld_) nHeldSinceMs_ = SteadyMonotonicClock::Instance().NowMs();
    bHeld_ = bFull;
    return bFull;
}

int64_t Capi20Face::HeldBackMs() {
    std::lock_guard<std::mutex> lock(mtx_);
    return bHeld_ ? SteadyMonotonicClock::Instance().NowMs() - nHeldSinceMs_ : 0;
}

}  // namespace lines
