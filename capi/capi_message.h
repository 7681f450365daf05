// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI 1.1 message layer: codes, header, the fixed-length table
// CalcMsgLength, request numbering, builders for every message the program
// sends, readers for every message it reads, DecodePartyNumber, and the few
// CAPI 2.0 layouts the program uses with a 2.0 driver.
//
// Outgoing messages are built in the registration's 180-byte buffer, which
// every builder zeroes first. Received messages are read in place; every
// read is bounded by the message's own length word, the 180-byte maximum
// and the bytes the caller knows to be readable, whichever is smallest.
// Fields beyond that bound read as 0 (or empty) and clear bComplete.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/capi_coding.h"

namespace capi {

class MeldungsAusgabe;

inline constexpr uint16_t kMaxMsgLen = 180;         // largest message, header included
inline constexpr uint16_t kHeaderLen = 8;           // the parameter area starts here
inline constexpr uint16_t kInvalidMsgLen = 0xFFFF;  // CalcMsgLength: no fixed length
// Longest called number a CONNECT REQ can carry: 19 + digits <= 180.
inline constexpr size_t kMaxCalledDigits = kMaxMsgLen - 19;
inline constexpr size_t kPartyDigitsSize = 40;  // digit buffer of DecodePartyNumber
inline constexpr size_t kPartyTypeSize = 60;    // type text buffer of DecodePartyNumber

// Commands.
inline constexpr uint8_t CMD_RESET_B3 = 0x01;
inline constexpr uint8_t CMD_CONNECT = 0x02;
inline constexpr uint8_t CMD_CONNECT_ACTIVE = 0x03;
inline constexpr uint8_t CMD_DISCONNECT = 0x04;
inline constexpr uint8_t CMD_LISTEN = 0x05;
inline constexpr uint8_t CMD_GET_PARAMS = 0x06;
inline constexpr uint8_t CMD_INFO = 0x07;
inline constexpr uint8_t CMD_DATA = 0x08;
inline constexpr uint8_t CMD_CONNECT_INFO = 0x09;
inline constexpr uint8_t CMD_SELECT_B2_PROTOCOL = 0x40;
inline constexpr uint8_t CMD_SELECT_B3_PROTOCOL = 0x80;
inline constexpr uint8_t CMD_LISTEN_B3 = 0x81;
inline constexpr uint8_t CMD_CONNECT_B3 = 0x82;
inline constexpr uint8_t CMD_CONNECT_B3_ACTIVE = 0x83;
inline constexpr uint8_t CMD_DISCONNECT_B3 = 0x84;
inline constexpr uint8_t CMD_GET_B3_PARAMS = 0x85;
inline constexpr uint8_t CMD_DATA_B3 = 0x86;
inline constexpr uint8_t CMD_HANDSET = 0x87;
inline constexpr uint8_t CMD_MANUFACTURER = 0xFF;

// Subcommands.
inline constexpr uint8_t SUB_REQ = 0x00;
inline constexpr uint8_t SUB_CONF = 0x01;
inline constexpr uint8_t SUB_IND = 0x02;
inline constexpr uint8_t SUB_RESP = 0x03;

// ---------------------------------------------------------------- header

struct CAPIMessageHeader {
    uint16_t bValid = 0;  // the 8 header bytes are readable and the length word is >= 8
    uint16_t wLength = 0;
    uint16_t wApplId = 0;
    uint8_t cCommand = 0;
    uint8_t cSubCommand = 0;
    uint16_t wMsgNumber = 0;
    uint16_t nBound = 0;  // readable bytes: min(wLength, 180, available)
};

// Reads the header of a received message of which nAvail bytes are known to
// be readable.
CAPIMessageHeader ReadHeader(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

// Total length of the fixed-size messages, or 0xFFFF for any other pair; in
// that case writes "CalcMsgLength( %0X, %0X ): ungültige Argumente" to
// pFMeld when there is one. bCAPI20 changes CONNECT RESP (19) and LISTEN
// REQ (26).
uint16_t CalcMsgLength(uint8_t cCommand, uint8_t cSubCommand, bool bCAPI20,
                       MeldungsAusgabe* pFMeld = nullptr);

// Request numbering: the counter's value masked with 0x7FFF, then the
// counter is incremented (16-bit wrap).
inline uint16_t NextRequestNumber(uint16_t& wMsgCounter) {
    uint16_t w = uint16_t(wMsgCounter & 0x7FFF);
    wMsgCounter = uint16_t(wMsgCounter + 1);
    return w;
}

// Where and how an outgoing message is built.
struct OutgoingMessage {
    uint8_t* pWholeMsg = nullptr;  // the registration's 180-byte buffer
    uint16_t wApplId = 0;
    uint16_t wMsgNumber = 0;  // a request's counter value or the answered indication's number
    bool bCAPI20 = false;
    MeldungsAusgabe* pFMeld = nullptr;  // trace sink of the link, may be null
};

// Zeroes the 180-byte buffer and writes the header. With bLengthSlot the
// length is left 0 for the caller to write (PokeWord at offset 0), else it
// comes from CalcMsgLength. Returns the parameter area (pWholeMsg + 8).
uint8_t* PrepareMessage(const OutgoingMessage& out, uint8_t cCommand, uint8_t cSubCommand,
                        bool bLengthSlot = false);

// ---------------------------------------------------------------- builders
// Each returns the message's total length as written into its header, or 0
// when the message was refused (nothing to send).

// A message whose only parameter is a PLCI or NCCI (16 bit; 32 bit with a
// 2.0 driver, the length staying the 1.1 one): the responses to
// CONNECT_ACTIVE, DISCONNECT, INFO, DATA, CONNECT_B3_ACTIVE, DISCONNECT_B3,
// RESET_B3, and LISTEN_B3 REQ.
uint16_t BuildSimpleMessage(const OutgoingMessage& out, uint8_t cCommand, uint8_t cSubCommand,
                            uint32_t dwId);

// CONNECT REQ: B channel 0x83, dwInfoMask 0xFFFFFFFF (-1) stands for 0x3D,
// source EAZ '0' + nEAZ, called number 0x81 + digits. A number of more than
// kMaxCalledDigits digits is refused with a trace line to out.pFMeld.
uint16_t BuildConnectReq(const OutgoingMessage& out, uint8_t cController, uint32_t dwInfoMask,
                         uint8_t cSI, uint8_t cAddSI, uint8_t nEAZ, const char* szNumber);
// CONNECT RESP (2.0: PLCI 32 bit, reject 16 bit, length 19).
uint16_t BuildConnectResp(const OutgoingMessage& out, uint32_t dwPLCI, uint8_t cReject);
uint16_t BuildDisconnectReq(const OutgoingMessage& out, uint16_t wPLCI, uint8_t cCause);
// LISTEN REQ (2.0: controller, info mask and the CIP mask from the SI mask,
// each 32 bit, length 26).
uint16_t BuildListenReq(const OutgoingMessage& out, uint8_t cController, uint32_t dwInfoMask,
                        uint16_t wEAZMask, uint16_t wSIMask);
uint16_t BuildInfoReq(const OutgoingMessage& out, uint16_t wPLCI, uint32_t dwInfoMask);
// SELECT_B2_PROTOCOL REQ with a DLPD of length 7 (XID empty).
uint16_t BuildSelectB2ProtocolReq(const OutgoingMessage& out, uint16_t wPLCI, uint8_t cB2Protocol,
                                  uint16_t wDataLength, uint8_t cLinkAddressA,
                                  uint8_t cLinkAddressB, uint8_t cModuloMode, uint8_t cWindowSize);

struct NCPDValues {
    uint16_t wLIC = 0, wHIC = 0, wLTC = 0, wHTC = 0, wLOC = 0, wHOC = 0;
    uint8_t cModulo = 8;
};
// SELECT_B3_PROTOCOL REQ. B3 protocol 1 or 4 forces *pcNCPDLength to 0 (the
// link keeps it); the NCPD is written only for length 13. Length 12 + NCPD
// length byte.
uint16_t BuildSelectB3ProtocolReq(const OutgoingMessage& out, uint16_t wPLCI, uint8_t cB3Protocol,
                                  uint8_t* pcNCPDLength, const NCPDValues& ncpd);
uint16_t BuildConnectB3Req(const OutgoingMessage& out, uint16_t wPLCI);  // empty NCPI
uint16_t BuildConnectB3Resp(const OutgoingMessage& out, uint16_t wNCCI,
                            uint8_t cReject = 0);                           // empty NCPI
uint16_t BuildDisconnectB3Req(const OutgoingMessage& out, uint16_t wNCCI);  // empty NCPI
// DATA_B3 REQ: dwData is the far (32-bit flat) address of the block's buffer.
uint16_t BuildDataB3Req(const OutgoingMessage& out, uint16_t wNCCI, uint16_t wDataLength,
                        uint32_t dwData, uint8_t cBlockNumber);
uint16_t BuildDataB3Resp(const OutgoingMessage& out, uint16_t wNCCI, uint8_t cBlockNumber);

// ---------------------------------------------------------------- received

// The subcommand to dispatch on: with a 2.0 driver its low four bits.
inline uint8_t DispatchSubCommand(uint8_t cSubCommand, bool bCAPI20) {
    return bCAPI20 ? uint8_t(cSubCommand & 0x0F) : cSubCommand;
}
// With a 2.0 driver, rewrites the command 0x08 (INFO in 2.0) to 0x07 in the
// received message itself. Returns the command to dispatch on.
uint8_t AdaptReceivedCommand(uint8_t* pMsg, size_t nAvail, bool bCAPI20);

// Most confirmations and the clearing indications: identifier, info.
struct IdInfoParams {
    uint16_t bComplete = 0;
    uint16_t wId = 0;  // PLCI or NCCI
    uint16_t wInfo = 0;
};
// CONNECT CONF, DISCONNECT CONF, DISCONNECT IND, INFO CONF,
// SELECT_B2_PROTOCOL CONF, SELECT_B3_PROTOCOL CONF, LISTEN_B3 CONF,
// DISCONNECT_B3 CONF, DISCONNECT_B3 IND.
IdInfoParams ReadIdInfo(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

// CONNECT_B3_ACTIVE IND, RESET_B3 IND: the NCCI only.
struct IdParams {
    uint16_t bComplete = 0;
    uint16_t wId = 0;
};
IdParams ReadId(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

struct ConnectIndParams {
    uint16_t bComplete = 0;
    uint32_t dwPLCI = 0;  // 16 bit in 1.1, 32 bit in 2.0
    uint8_t cController = 0;
    uint8_t cSI = 0;
    uint8_t cAddSI = 0;
    uint8_t cEAZ = 0;   // the called EAZ character; 0 in 2.0
    uint16_t wCIP = 0;  // 2.0 only
    char szDigits[kPartyDigitsSize] = {};
    char szTypeText[kPartyTypeSize] = {};
};
ConnectIndParams ReadConnectInd(const uint8_t* pMsg, size_t nAvail, bool bCAPI20);

struct ConnectActiveIndParams {
    uint16_t bComplete = 0;
    uint16_t wPLCI = 0;
    char szDigits[kPartyDigitsSize] = {};
    char szTypeText[kPartyTypeSize] = {};
};
ConnectActiveIndParams ReadConnectActiveInd(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

struct ListenConfParams {
    uint16_t bComplete = 0;
    uint32_t dwController = 0;  // 8 bit in 1.1, 32 bit in 2.0
    uint16_t wInfo = 0;
};
ListenConfParams ReadListenConf(const uint8_t* pMsg, size_t nAvail, bool bCAPI20);

struct InfoIndParams {
    uint16_t bComplete = 0;
    uint16_t wPLCI = 0;
    uint16_t wInfoNumber = 0;
    CodingStruct element;  // clipped to the message
};
InfoIndParams ReadInfoInd(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

struct DataIndParams {
    uint16_t bComplete = 0;
    uint16_t wPLCI = 0;
    const uint8_t* pData = nullptr;  // the bytes behind the PLCI, handed on unread
    uint16_t nDataLen = 0;
};
DataIndParams ReadDataInd(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

struct ConnectB3ConfParams {
    uint16_t bComplete = 0;
    uint16_t wPLCI = 0;
    uint16_t wNCCI = 0;
    uint16_t wInfo = 0;
};
ConnectB3ConfParams ReadConnectB3Conf(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

struct ConnectB3IndParams {
    uint16_t bComplete = 0;
    uint16_t wNCCI = 0;
    uint16_t wPLCI = 0;
};
ConnectB3IndParams ReadConnectB3Ind(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

struct DataB3ConfParams {
    uint16_t bComplete = 0;
    uint16_t wNCCI = 0;
    uint8_t cBlockNumber = 0;
    uint16_t wInfo = 0;
};
DataB3ConfParams ReadDataB3Conf(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

struct DataB3IndParams {
    uint16_t bComplete = 0;
    uint16_t wNCCI = 0;
    uint16_t wDataLength = 0;
    uint32_t dwData = 0;  // far (32-bit flat) address of the data
    uint8_t cBlockNumber = 0;
};
DataB3IndParams ReadDataB3Ind(const uint8_t* pMsg, size_t nAvail = kMaxMsgLen);

// Whether the fixed fields that the program reads from a received message
// all lie inside it (the matching reader's bComplete). The command and
// subcommand are taken as ProcessMessage dispatches them; a pair the
// program does not read counts as complete.
bool ReceivedFieldsComplete(const uint8_t* pMsg, size_t nAvail, bool bCAPI20);

// ---------------------------------------------------------------- numbers

// Control bytes, which a party number never passes on: 0x00 to 0x1F, 0x7F.
inline bool IsControlByte(uint8_t c) {
    return c < 0x20 || c == 0x7F;
}

// A CAPI 1.1 party number structure: length 0 gives "<unbekannt>" and " --";
// otherwise the type octet, then the digits (cut to 39), each control byte
// among them as '?'. The structure is read only as far as it lies in the
// message.
void DecodePartyNumber(const CodingStruct& party, char* szDigits /*40*/, char* szTypeText /*60*/);
// The same for a structure at pStruct of which nAvail bytes are readable.
void DecodePartyNumber(const uint8_t* pStruct, size_t nAvail, char* szDigits, char* szTypeText);
// The CAPI 2.0 calling number: type and presentation octet, then the digits
// (control bytes as '?'); the type text is always " --".
void DecodePartyNumber20(const CodingStruct& party, char* szDigits, char* szTypeText);
// The type text of a type octet (" nationale Nr ISDN Nr" for 0x21).
void PartyTypeText(uint8_t cType, char* szTypeText /*60*/);

// CAPI 2.0 service mapping: SI from a CIP value (2, 3 -> 7, else 1) and the
// CIP mask from an SI mask.
inline uint8_t SIFromCIP(uint16_t wCIP) {
    return (wCIP == 2 || wCIP == 3) ? 7 : 1;
}
uint32_t CIPMaskFromSIMask(uint16_t wSIMask);

// ---------------------------------------------------------------- far pointers

// Far pointers in messages are 32-bit flat addresses (the low arena).
inline uint32_t ToFarPointer(const void* p) {
    return uint32_t(reinterpret_cast<uintptr_t>(p));
}
inline void* FromFarPointer(uint32_t dw) {
    return reinterpret_cast<void*>(uintptr_t(dw));
}
// Whether nLen bytes at p lie wholly inside the buffer [pBuf, pBuf + nBufLen).
bool LiesWithin(const void* p, size_t nLen, const void* pBuf, size_t nBufLen);

}  // namespace capi
