// SPDX-License-Identifier: GPL-2.0-or-later
// Public header of the wire layer (wire/: what sim/ and lines/ share).
// The frames between the drivers or the command line and the exchange: the
// operation codes, the reply marker and the limits. A frame on the socket is
// a 32-bit little-endian length followed by that many bytes: the operation,
// a 32-bit sequence number (echoed in the reply) and the operation's fields.
#pragma once

#include <cstdint>

namespace wire {

enum FrameOp : uint8_t {
    // from a driver library
    kOpInstalled = 1,
    kOpRegister = 2,
    kOpRelease = 3,
    kOpPut = 4,
    kOpGet = 5,
    kOpSignal = 6,
    // answered once the registration's count of queued messages differs
    // from the one given (the driver's signal thread, on a connection of
    // its own in the same process)
    kOpWait = 7,
    // from the command line
    kOpCall = 20,
    kOpDate = 21,
    kOpStatus = 22,
    kOpFault = 23,
    // every reply: the sequence number, a 16-bit result, then the fields
    kOpReply = 0x80,
};

// Kinds of injected faults (kOpFault).
enum FaultKind : uint8_t {
    kFaultListenInfo = 1,    // the next LISTEN CONF carries the value
    kFaultRegisterZero = 2,  // the next n registrations are refused
    kFaultLoseNext = 3,      // the next message for an application is lost
    kFaultDown = 4,          // drivers get no answer for the value in ms
    kFaultDropTcp = 5,       // every TCP client of the call monitor is closed
    kFaultRefuseTcp = 6,     // new TCP connections are refused for the value in ms
};

// The data block that rides with a DATA_B3 REQ (kOpPut).
enum DataBlockState : uint8_t {
    kDataNone = 0,
    kDataPresent = 1,
    kDataUnreadable = 2,  // the pointer in the message reaches no readable memory
    kDataTooLong = 3,     // longer than the registration's data block length
};

inline constexpr uint32_t kMaxFrame = 16384;
inline constexpr uint16_t kMaxMsgLen = 180;
inline constexpr uint16_t kMaxDataLen = 4096;

// CAPI info codes of the driver entry points.
inline constexpr uint16_t kInfoRegister = 0x1001;
inline constexpr uint16_t kInfoApplId = 0x1002;
inline constexpr uint16_t kInfoMsgLen = 0x1003;
inline constexpr uint16_t kInfoCommand = 0x1004;
inline constexpr uint16_t kInfoQueueFull = 0x1005;
inline constexpr uint16_t kInfoQueueEmpty = 0x1006;
inline constexpr uint16_t kInfoMsgLost = 0x1007;
inline constexpr uint16_t kInfoPLCI = 0x2002;
inline constexpr uint16_t kInfoNCCI = 0x2003;

}  // namespace wire
