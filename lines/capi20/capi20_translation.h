// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI 2.0 side of the libcapi20 line: the messages as libcapi20 takes
// and gives them (read from and written to their bytes, every read bounded
// by the message's length), and the tables between the program's CAPI 1.1
// values and CAPI 2.0's (service indicator and CIP, reject, reason).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "wire/message_layout.h"

namespace lines {

// CAPI 2.0 command bytes and subcommands on the wire.
enum : uint8_t {
    k20Alert = 0x01,
    k20Connect = 0x02,
    k20ConnectActive = 0x03,
    k20Disconnect = 0x04,
    k20Listen = 0x05,
    k20Info = 0x08,
    k20SelectB = 0x41,
    k20Facility = 0x80,
    k20ConnectB3 = 0x82,
    k20ConnectB3Active = 0x83,
    k20DisconnectB3 = 0x84,
    k20DataB3 = 0x86,
    k20ResetB3 = 0x87,
    k20ConnectB3T90Active = 0x88,
};
enum : uint8_t { k20Req = 0x80, k20Conf = 0x81, k20Ind = 0x82, k20Resp = 0x83 };

// One CAPI 2.0 message, in either direction; the fields its command has.
struct Message20 {
    uint8_t cCmd = 0;
    uint8_t cSub = 0;
    uint16_t wApplId = 0;
    uint16_t wMsgNr = 0;
    uint32_t dwId = 0;                   // controller, PLCI or NCCI
    uint16_t wInfo = 0;                  // CONF info, DISCONNECT reason, RESP reject
    uint16_t wCIP = 0;                   // CONNECT
    uint32_t dwInfoMask = 0;             // LISTEN
    uint32_t dwCIPMask = 0;              // LISTEN
    wire::PartyNumber nrCalled;          // CONNECT REQ and IND
    wire::PartyNumber nrCalling;         // CONNECT IND
    wire::PartyNumber nrConnected;       // CONNECT_ACTIVE IND
    uint16_t wInfoNr = 0;                // INFO IND
    std::string strElement;              // INFO IND
    uint16_t wB1 = 0, wB2 = 0, wB3 = 0;  // B protocol of CONNECT REQ and RESP
    bool bBProtocol = false;             // false: the empty structure (defaults)
    uint32_t dwData = 0;                 // DATA_B3: the 32-bit data pointer
    uint16_t wDataLen = 0;
    uint16_t wHandle = 0;
    uint16_t wFlags = 0;
    uint64_t qwData = 0;     // DATA_B3 IND and REQ of 30 bytes: the 64-bit pointer
    uint16_t wSelector = 0;  // FACILITY
};

class Capi20Translation {
public:
    // Reads a confirmation or indication; false when its command is unknown
    // or its fixed fields do not all lie inside nLen (and the message).
    static bool Read(const uint8_t* p, size_t nLen, Message20& m);
    // Writes a request or response into p (nCap bytes); its length, 0 when
    // the command has no such message or it does not fit.
    static size_t Write(const Message20& m, uint8_t* p, size_t nCap);

    // The service indicator and CIP value as a real line translates them
    // (wire/si_cip.h). LISTEN: the CIP mask for a 1.1 SI mask.
    static uint32_t CIPMask(uint16_t wSIMask);
    // CONNECT IND: the 1.1 service indicator of a CIP value.
    static uint8_t SI(uint16_t wCIP);
    // CONNECT REQ: the CIP value of a 1.1 service indicator.
    static uint16_t CIP(uint8_t cSI);
    // CONNECT RESP: 1.1 reject (0 accepts, any other value refuses with
    // busy) to the 2.0 reject; kReject20Ignore leaves the call to others.
    static uint16_t Reject(uint16_t wReject11);
    static constexpr uint16_t kReject20Ignore = 1;
    // DISCONNECT IND: the 2.0 reason to the 1.1 cause word.
    static uint16_t Reason(uint16_t wReason20);
    // SELECT_B2 and SELECT_B3 protocols of 1.1 to 2.0's B1, B2 and B3.
    static void BProtocol(uint8_t cB2, uint8_t cB3, Message20& m);
    // The EAZ of a called number: its last digit, 0 when it has none.
    static uint8_t EAZ(const wire::PartyNumber& nrCalled);
};

}  // namespace lines
