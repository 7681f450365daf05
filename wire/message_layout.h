// SPDX-License-Identifier: GPL-3.0-or-later
// Public header of the wire layer (wire/: what sim/ and lines/ share).
// The messages between an application and the line, independent of the
// CAPI version: what the line reads from a request or response, what it
// sends in a confirmation or indication, and the interface that turns them
// into the bytes of CAPI 1.1 or CAPI 2.0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wire {

// Commands in CAPI 1.1 numbering; the CAPI 2.0 codes are mapped onto them,
// and the 2.0-only commands get numbers of their own above 0xEF.
enum : uint8_t {
    kCmdResetB3 = 0x01,
    kCmdConnect = 0x02,
    kCmdConnectActive = 0x03,
    kCmdDisconnect = 0x04,
    kCmdListen = 0x05,
    kCmdGetParams = 0x06,
    kCmdInfo = 0x07,
    kCmdData = 0x08,
    kCmdConnectInfo = 0x09,
    kCmdSelectB2 = 0x40,
    kCmdSelectB3 = 0x80,
    kCmdListenB3 = 0x81,
    kCmdConnectB3 = 0x82,
    kCmdConnectB3Active = 0x83,
    kCmdDisconnectB3 = 0x84,
    kCmdGetB3Params = 0x85,
    kCmdDataB3 = 0x86,
    kCmdAlert = 0xF0,     // CAPI 2.0 ALERT
    kCmdSelectB = 0xF1,   // CAPI 2.0 SELECT_B_PROTOCOL
    kCmdFacility = 0xF2,  // CAPI 2.0 FACILITY
};

enum : uint8_t { kSubReq = 0, kSubConf = 1, kSubInd = 2, kSubResp = 3 };

// A party number: the type octet and the digits as bytes; bDa 0 is the
// empty structure (no number).
struct PartyNumber {
    bool bPresent = false;
    uint8_t cType = 0;
    std::string strDigits;
};

// A request or response as the line reads it from an application.
struct Request {
    uint8_t cCommand = 0;
    uint8_t cSub = 0;
    uint16_t wApplId = 0;
    uint16_t wMsgNr = 0;
    uint32_t dwController = 0;  // as written, echoed in the confirmation
    uint16_t wId = 0;           // PLCI or NCCI number of the line
    uint16_t wPLCIofNCCI = 0;   // CAPI 2.0: the PLCI part of an NCCI
    uint32_t dwInfoMask = 0;
    uint16_t wEAZMask = 0;
    uint16_t wSIMask = 0;
    uint32_t dwCIPMask = 0;
    uint8_t cSI = 0;
    uint8_t cASI = 0;
    uint8_t cEAZ = 0;
    uint16_t wCIP = 0;
    PartyNumber nrCalled;
    uint16_t wReject = 0;
    uint8_t cCause = 0;
    uint8_t cB2 = 0;
    uint8_t cB3 = 0;
    uint16_t wDataLen = 0;
    uint32_t dwData = 0;
    uint16_t wBlock = 0;  // block number (1.1) or data handle (2.0)
    uint16_t wFlags = 0;
    uint16_t wSelector = 0;
};

// A confirmation or indication that the line sends to an application.
struct Message {
    uint8_t cCommand = 0;
    uint8_t cSub = 0;
    uint16_t wApplId = 0;
    uint16_t wMsgNr = 0;
    uint32_t dwController = 0;
    uint16_t wPLCI = 0;
    uint16_t wNCCI = 0;
    uint16_t wInfo = 0;
    uint8_t cSI = 0;
    uint8_t cASI = 0;
    uint8_t cEAZ = 0;
    PartyNumber nrCalling;
    PartyNumber nrCalled;
    PartyNumber nrConnected;
    uint16_t wInfoNr = 0;
    std::string strElement;
    uint16_t wDataLen = 0;
    uint32_t dwData = 0;
    uint16_t wBlock = 0;
    uint16_t wFlags = 0;
    uint16_t wSelector = 0;
};

// How an offer or a call ended, for the reason word of DISCONNECT IND.
enum class CallEnd : uint8_t {
    Self,            // the application cleared it itself
    Normal,          // the other side cleared with cause cCause
    Busy,            // refused: user busy
    NoAnswer,        // nobody answered in the ring time
    Unreachable,     // nobody listens for the call
    Refused,         // the far end does not take this service
    NoChannel,       // both B channels are in use
    TakenElsewhere,  // another application took the call
    Cause,           // refused with the network cause value cCause
};

// What a reject value of CONNECT RESP asks for.
enum class RejectAnswer : uint8_t { Accept, Ignore, Reject };

class MessageLayout {
public:
    virtual ~MessageLayout() = default;

    // Reads the nLen bytes at p (8 <= nLen <= 180); 0, or the info code
    // that refuses the message (0x1003 too short, 0x1004 unknown command or
    // subcommand).
    virtual uint16_t Read(const uint8_t* p, size_t nLen, Request& a) const = 0;
    // Writes the message into p (180 bytes); its length, 0 when it has no
    // form in this version.
    virtual size_t Write(const Message& m, uint8_t* p) const = 0;
    // Offset of the 32-bit data pointer in DATA_B3 IND.
    virtual size_t DataPointerOffset() const = 0;

    virtual uint16_t Reason(CallEnd e, uint8_t cCause) const = 0;
    // A refusal also gives how the call ends for the others (*pEnd, and
    // for CallEnd::Cause the cause value *pcCause).
    virtual RejectAnswer Reject(uint16_t wReject, CallEnd* pEnd, uint8_t* pcCause) const = 0;
    virtual bool bCAPI20() const = 0;
};

}  // namespace wire
