// SPDX-License-Identifier: GPL-3.0-or-later
// GET_MESSAGE of a line's CAPI 1.1 face, shared by every real line's face
// (lines/line_driver/capi_face.*, lines/capi20/capi20_face.*): the oldest
// queued message of a registration is copied into the next of the message
// slots at the start of the register buffer the program gave. The slots
// take turns, so each message stays valid at least until the next
// GET_MESSAGE. Both faces hold the line back on the same test.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "wire/frame_ops.h"

namespace lines {

// Registration has pBase, nMessages, iNext, queue (a deque of byte
// vectors) and backlog. Under mtx, for the registration wApplId:
// fnFound(reg) runs first (the face's housekeeping), then the message is
// delivered into *ppMsg and, when the registration's backlog holds any,
// fnFreed(reg) gives the freed place to the oldest waiting message.
template <class Registration, class Found, class Freed>
uint16_t GetMessage(std::mutex& mtx, std::map<uint16_t, Registration>& mapReg, uint16_t wApplId,
                    void** ppMsg, Found fnFound, Freed fnFreed) {
    if (!ppMsg) return wire::kInfoMsgLen;
    std::lock_guard<std::mutex> lock(mtx);
    auto it = mapReg.find(wApplId);
    if (it == mapReg.end()) return wire::kInfoApplId;
    Registration& reg = it->second;
    fnFound(reg);
    if (reg.queue.empty()) return wire::kInfoQueueEmpty;
    uint8_t* pSlot = reg.pBase + uint32_t(reg.iNext) * wire::kMaxMsgLen;
    reg.iNext = uint16_t((reg.iNext + 1) % reg.nMessages);
    const auto& aMsg = reg.queue.front();
    std::memcpy(pSlot, aMsg.data(), aMsg.size());
    reg.queue.pop_front();
    *ppMsg = pSlot;
    if (!reg.backlog.empty()) fnFreed(reg);
    return 0;
}

// True while a registration's backlog has reached nMax: the line's thread
// stops reading until GET_MESSAGE makes room.
template <class Registration>
bool bAnyBacklogFull(const std::map<uint16_t, Registration>& mapReg, size_t nMax) {
    for (const auto& [wApplId, reg] : mapReg)
        if (reg.backlog.size() >= nMax) return true;
    return false;
}

}  // namespace lines
