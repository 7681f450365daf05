// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI 1.1 face of the libcapi20 line: the program's registrations with
// their register buffers and queues, kept across the line's reconnects, and
// the requests the program puts, handed to the line's thread. Every entry
// answers from this state at once; the line's thread delivers translated
// messages with Deliver.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lines/line_driver/stop_signal.h"

namespace lines {

class Capi20Face {
public:
    using Trace = std::function<void(const std::string&)>;
    // What the program asked for, in the order it asked.
    struct Work {
        enum class Kind : uint8_t { Register, Release, Put } kind = Kind::Put;
        uint16_t wApplId = 0;
        std::vector<uint8_t> aMsg;   // Put: the 1.1 message
        std::vector<uint8_t> aData;  // Put: the DATA_B3 REQ's block
    };
    struct RegisterParams {
        uint16_t nLevel3 = 0;
        uint16_t nDataBlocks = 0;
        uint16_t nDataLen = 0;
    };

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

    // Line's thread: the work waiting (readable Fd() while there is some).
    std::deque<Work> TakeWork();
    const StopSignal& WorkSignal() const { return work_; }
    // The registrations now, for registering them again after a reconnect.
    std::map<uint16_t, RegisterParams> Registrations();
    // Line's thread: where the face's trace lines go (none when empty);
    // called outside the face's lock.
    void SetTrace(Trace fnTrace);
    // Queues a 1.1 message for the program, behind those already waiting;
    // a DATA_B3 IND's block is copied into the register buffer and its
    // pointer set as it enters the queue. False when the registration is
    // gone or the block can have no room.
    bool Deliver(uint16_t wApplId, std::vector<uint8_t> aMsg, const std::vector<uint8_t>& aData);
    bool bRegistered(uint16_t wApplId);

    // Offset of the data pointer in a 1.1 DATA_B3 IND.
    static constexpr size_t kDataPointerOffset = 8 + 4;
    // True while a registration's backlog is full: the line's thread reads
    // nothing from its helper until the program has fetched. The line's
    // thread asks often; HeldBackMs is how long the answers have been true.
    bool bHoldBack();
    int64_t HeldBackMs();

    // Messages that wait behind a full queue, per registration, before the
    // line holds back; none is dropped.
    static constexpr size_t kMaxBacklog = 512;

private:
    struct Waiting {
        std::vector<uint8_t> aMsg;
        std::vector<uint8_t> aData;
    };
    struct Registration {
        uint8_t* pBase = nullptr;
        uint32_t nSize = 0;
        uint16_t nMessages = 0;
        uint16_t iNext = 0;
        uint32_t iNextBlock = 0;
        RegisterParams params;
        std::deque<std::vector<uint8_t>> queue;
        std::deque<Waiting> backlog;  // waiting for room in queue
        void (*pfnSignal)(void) = nullptr;
    };

    // The message enters the queue; its block is placed now.
    static void Enter(Registration& reg, std::vector<uint8_t> aMsg,
                      const std::vector<uint8_t>& aData);
    static uint32_t BlockSlots(const Registration& reg);

    std::mutex mtx_;
    bool bHeld_ = false;
    int64_t nHeldSinceMs_ = 0;
    Trace fnTrace_;
    std::map<uint16_t, Registration> mapReg_;
    std::deque<Work> work_q_;
    StopSignal work_;
    uint16_t wNextApplId_ = 1;
};

}  // namespace lines
