// SPDX-License-Identifier: GPL-3.0-or-later
// The CAPI message layer: header, fixed lengths, builders and readers.
#include "capi/capi_message.h"

#include <cstring>

#include "capi/meldungs_ausgabe.h"

namespace capi {
namespace {

// Turns calls and responses into CAPI messages in a caller's buffer, and takes received messages
// apart into plain parameter structures. A builder first runs PrepareMessage, which clears the
// buffer and writes the header, then places its parameters from offset 8 on and returns the total
// length for sending. That length comes from the CalcMsgLength table or, where it varies, is
// written over the zero slot at offset 0 at the end. A reader goes through ReadHeader to get a
// bounded cursor, takes the fields in wire order and records at the end whether they were all
// present. No state is kept between calls; what differs between CAPI 1.1 and 2.0 is chosen by the
// bCAPI20 flag.
constexpr uint32_t kDefaultConnectInfoMask = 0x3D;  // what -1 stands for in CONNECT REQ

// A reader over the parameters of a received message, bounded by its length
// word, the 180-byte maximum and the readable bytes.
CodingReader ParamReader(const uint8_t* pMsg, size_t nAvail) {
    // An invalid header gives a reader of length 0, so the callers need no error branch of their
    // own: their fields come out as 0 and bComplete stays clear.
    CAPIMessageHeader h = ReadHeader(pMsg, nAvail);
    if (!h.bValid) return CodingReader(pMsg, 0);
    return CodingReader(pMsg, h.nBound, kHeaderLen);
}

// The length that PrepareMessage wrote into the header.
uint16_t WrittenLength(const OutgoingMessage& out) {
    // Only meaningful after PrepareMessage has run without bLengthSlot; with the slot this word is
    // 0 until PokeWord fills it.
    return PeekWord(out.pWholeMsg);
}

// Needs room for 12 bytes in szDigits and 4 in szTypeText, terminators included.
void SetUnknownParty(char* szDigits, char* szTypeText) {
    std::strcpy(szDigits, "<unbekannt>");
    std::strcpy(szTypeText, " --");
}

// The digits as the line sent them, except that control bytes (0x00 to
// 0x1F and 0x7F) become '?': the number goes on to the list, the log, the
// trace, DDE and started programs, where an escape sequence or a NUL would
// do harm. Bytes from 0x80 on stay, they are Windows-1252 text.
void CopyDigits(const uint8_t* p, size_t n, char* szDigits) {
    // Cutting to 39 leaves the last of the 40 bytes for the terminator.
    if (n > kPartyDigitsSize - 1) n = kPartyDigitsSize - 1;
    for (size_t i = 0; i < n; ++i) szDigits[i] = IsControlByte(p[i]) ? '?' : char(p[i]);
    szDigits[n] = 0;
}

}  // namespace

// Works in two stages: the length word needs 2 readable bytes, the other fields need 8. When it
// stops between them, wLength and nBound are already set while bValid stays 0, so callers must
// test bValid before using the command or numbers.
CAPIMessageHeader ReadHeader(const uint8_t* pMsg, size_t nAvail) {
    CAPIMessageHeader h;
    if (!pMsg || nAvail < 2) return h;
    h.wLength = PeekWord(pMsg);
    // The smallest of the three limits wins: a length word of 200 with 64 readable bytes gives 180
    // after the first cut and 64 after the second. wLength itself keeps the 200.
    size_t nBound = h.wLength;
    if (nBound > kMaxMsgLen) nBound = kMaxMsgLen;
    if (nBound > nAvail) nBound = nAvail;
    h.nBound = uint16_t(nBound);
    if (h.wLength < kHeaderLen || nBound < kHeaderLen) return h;
    h.wApplId = PeekWord(pMsg + 2);
    h.cCommand = pMsg[4];
    h.cSubCommand = pMsg[5];
    h.wMsgNumber = PeekWord(pMsg + 6);
    h.bValid = 1;
    return h;
}

// The values count the 8 header bytes plus the parameters the matching builder writes, so a change
// to a builder's layout must be made here too. DATA_B3 REQ, for example, is 8 + 2 + 2 + 4 + 1 + 2
// = 19.
uint16_t CalcMsgLength(uint8_t cCommand, uint8_t cSubCommand, bool bCAPI20,
                       MeldungsAusgabe* pFMeld) {
    uint16_t wLen = kInvalidMsgLen;
    const bool bReq = cSubCommand == SUB_REQ;
    const bool bResp = cSubCommand == SUB_RESP;
    switch (cCommand) {
        case CMD_RESET_B3:
            if (bReq || bResp) wLen = 10;
            break;
        case CMD_CONNECT:
            // In 1.1 this is 8 + PLCI 2 + reject 1 = 11. In 2.0 BuildConnectResp writes only 8 + 4
            // + 2 = 14 bytes; the other five go out as the zeros left by PrepareMessage.
            if (bResp) wLen = bCAPI20 ? 19 : 11;
            break;
        case CMD_CONNECT_ACTIVE:
            if (bResp) wLen = 10;
            break;
        case CMD_DISCONNECT:
            if (bReq) wLen = 11;
            if (bResp) wLen = 10;
            break;
        case CMD_LISTEN:
            // In 1.1 this is 8 + 1 + 4 + 2 + 2 = 17. In 2.0 it is 8 + three 32-bit values, then 4
            // bytes for CIP mask 2 and one length byte for each of two empty structures, 26
            // together.
            if (bReq) wLen = bCAPI20 ? 26 : 17;
            break;
        case CMD_GET_PARAMS:
            if (bReq) wLen = 10;
            break;
        case CMD_INFO:
            if (bReq) wLen = 14;
            if (bResp) wLen = 10;
            break;
        case CMD_DATA:
            if (bResp) wLen = 10;
            break;
        case CMD_SELECT_B2_PROTOCOL:
            if (bReq) wLen = 19;
            break;
        case CMD_SELECT_B3_PROTOCOL:
            // Holds for a full 13-byte NCPD only (12 + 13). BuildSelectB3ProtocolReq works out its
            // own length, because the NCPD may be shorter.
            if (bReq) wLen = 25;
            break;
        case CMD_LISTEN_B3:
            if (bReq) wLen = 10;
            break;
        case CMD_CONNECT_B3:
            if (bReq) wLen = 11;
            if (bResp) wLen = 12;
            break;
        case CMD_CONNECT_B3_ACTIVE:
            if (bResp) wLen = 10;
            break;
        case CMD_DISCONNECT_B3:
            if (bReq) wLen = 11;
            if (bResp) wLen = 10;
            break;
        case CMD_GET_B3_PARAMS:
            if (bReq) wLen = 10;
            break;
        case CMD_DATA_B3:
            if (bReq) wLen = 19;
            if (bResp) wLen = 11;
            break;
        default:
            break;
    }
    // CONNECT REQ also ends here, since its length depends on the called number. Its builder
    // therefore asks PrepareMessage for the length slot and never consults this table.
    if (wLen == kInvalidMsgLen && pFMeld)
        pFMeld->Print(
            "CalcMsgLength( %0X, %0X ): ung\xFC"
            "ltige Argumente",
            unsigned(cCommand), unsigned(cSubCommand));
    return wLen;
}

uint8_t* PrepareMessage(const OutgoingMessage& out, uint8_t cCommand, uint8_t cSubCommand,
                        bool bLengthSlot) {
    // The buffer is reused from message to message. Clearing it removes the old content and
    // supplies the zeros for fields that a builder leaves out on purpose, as in the 2.0 LISTEN
    // REQ.
    std::memset(out.pWholeMsg, 0, kMaxMsgLen);
    // With the slot the table is not asked at all, so a message of variable length causes no trace
    // line. Without it, a pair missing from the table puts 0xFFFF into the length word.
    uint16_t wLen = bLengthSlot ? 0 : CalcMsgLength(cCommand, cSubCommand, out.bCAPI20, out.pFMeld);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen);
    w.PutWord(wLen);
    w.PutWord(out.wApplId);
    w.PutByte(cCommand);
    w.PutByte(cSubCommand);
    w.PutWord(out.wMsgNumber);
    return out.pWholeMsg + kHeaderLen;
}

// ---------------------------------------------------------------- builders

uint16_t BuildSimpleMessage(const OutgoingMessage& out, uint8_t cCommand, uint8_t cSubCommand,
                            uint32_t dwId) {
    // The command pair must be one that CalcMsgLength knows, otherwise 0xFFFF ends up in the
    // header and is returned as the length.
    PrepareMessage(out, cCommand, cSubCommand);
    // A second writer that starts behind the header; the one in PrepareMessage has already filled
    // bytes 0 to 7.
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    if (out.bCAPI20)
        w.PutDword(dwId);
    else
        w.PutWord(uint16_t(dwId));
    return WrittenLength(out);
}

uint16_t BuildConnectReq(const OutgoingMessage& out, uint8_t cController, uint32_t dwInfoMask,
                         uint8_t cSI, uint8_t cAddSI, uint8_t nEAZ, const char* szNumber) {
    // A null number is treated like an empty one: the structure then holds only the type octet and
    // the message is 19 bytes long.
    if (!szNumber) szNumber = "";
    size_t nDigits = std::strlen(szNumber);
    // Tested before PrepareMessage, so a refused call leaves the buffer as it was. The limit of
    // 161 digits also keeps cStructLen at 162 or less, which fits its single byte.
    if (nDigits > kMaxCalledDigits) {
        if (out.pFMeld)
            out.pFMeld->Print(
                "\n\n==> ConnectRequest(): Rufnummer mit %u Ziffern passt nicht in die Message",
                unsigned(nDigits));
        return 0;
    }
    PrepareMessage(out, CMD_CONNECT, SUB_REQ, true);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutByte(cController);
    w.PutByte(0x83);  // any B channel
    w.PutDword(dwInfoMask == 0xFFFFFFFFu ? kDefaultConnectInfoMask : dwInfoMask);
    w.PutByte(cSI);
    w.PutByte(cAddSI);
    // The EAZ travels as a character: 3 becomes '3'. Only 0 to 9 give a digit.
    w.PutByte(uint8_t('0' + nEAZ));
    // Counts the type octet and the digits but not the length byte itself; "12345" gives 6.
    uint8_t cStructLen = uint8_t(nDigits + 1);
    w.PutByte(cStructLen);
    w.PutByte(0x81);  // type of number unknown, ISDN numbering plan
    w.PutBytes(szNumber, nDigits);
    // The 18 are the header (8), controller, channel, info mask (4), SI, additional SI, EAZ and
    // the structure's length byte. "12345" gives 18 + 6 = 24, and 161 digits give exactly 180.
    uint16_t wLen = uint16_t(18 + cStructLen);
    // Fills the slot that PrepareMessage left at 0; without this the header would announce an
    // empty message.
    PokeWord(out.pWholeMsg, wLen);
    return wLen;
}

uint16_t BuildConnectResp(const OutgoingMessage& out, uint32_t dwPLCI, uint8_t cReject) {
    PrepareMessage(out, CMD_CONNECT, SUB_RESP);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    if (out.bCAPI20) {
        w.PutDword(dwPLCI);
        w.PutWord(cReject);
    } else {
        // The 1.1 layout has room for 16 bits only, so the upper half of dwPLCI is dropped.
        w.PutWord(uint16_t(dwPLCI));
        w.PutByte(cReject);
    }
    return WrittenLength(out);
}

uint16_t BuildDisconnectReq(const OutgoingMessage& out, uint16_t wPLCI, uint8_t cCause) {
    PrepareMessage(out, CMD_DISCONNECT, SUB_REQ);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wPLCI);
    w.PutByte(cCause);
    return WrittenLength(out);
}

// Each test adds bits to the result, so several services can be combined: 0x82 gives 0x12 | 0x04 =
// 0x16. SI bits other than 0x02, 0x10, 0x20 and 0x80 have no counterpart here and are ignored; a
// mask made only of those yields 0.
uint32_t CIPMaskFromSIMask(uint16_t wSIMask) {
    uint32_t dwCIPMask = 0;
    if (wSIMask & 0x02) dwCIPMask |= 0x12;
    if (wSIMask & (0x20 | 0x80)) dwCIPMask |= 0x04;
    if (wSIMask & 0x10) dwCIPMask |= 0x10;
    return dwCIPMask;
}

uint16_t BuildListenReq(const OutgoingMessage& out, uint8_t cController, uint32_t dwInfoMask,
                        uint16_t wEAZMask, uint16_t wSIMask) {
    PrepareMessage(out, CMD_LISTEN, SUB_REQ);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    // The two layouts share only the info mask. With 2.0 wEAZMask is not sent, and wSIMask goes
    // out only after conversion to a CIP mask.
    if (out.bCAPI20) {
        // CIP mask 2 and the two structures behind stay zero.
        w.PutDword(cController);
        w.PutDword(dwInfoMask);
        w.PutDword(CIPMaskFromSIMask(wSIMask));
    } else {
        w.PutByte(cController);
        w.PutDword(dwInfoMask);
        w.PutWord(wEAZMask);
        w.PutWord(wSIMask);
    }
    return WrittenLength(out);
}

uint16_t BuildInfoReq(const OutgoingMessage& out, uint16_t wPLCI, uint32_t dwInfoMask) {
    PrepareMessage(out, CMD_INFO, SUB_REQ);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wPLCI);
    w.PutDword(dwInfoMask);
    return WrittenLength(out);
}

uint16_t BuildSelectB2ProtocolReq(const OutgoingMessage& out, uint16_t wPLCI, uint8_t cB2Protocol,
                                  uint16_t wDataLength, uint8_t cLinkAddressA,
                                  uint8_t cLinkAddressB, uint8_t cModuloMode, uint8_t cWindowSize) {
    PrepareMessage(out, CMD_SELECT_B2_PROTOCOL, SUB_REQ, true);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wPLCI);
    w.PutByte(cB2Protocol);
    // Covers what follows up to the XID: data length 2, two link addresses, modulo mode, window
    // size and the empty XID's length byte, 7 together. A field added to the DLPD must raise this
    // number.
    const uint8_t cDLPDLength = 7;
    w.PutByte(cDLPDLength);
    w.PutWord(wDataLength);
    w.PutByte(cLinkAddressA);
    w.PutByte(cLinkAddressB);
    w.PutByte(cModuloMode);
    w.PutByte(cWindowSize);
    w.PutByte(0);  // XID, empty
    // The 12 are the header (8), PLCI (2), protocol and the DLPD length byte, so the total is 19,
    // the same as in CalcMsgLength.
    uint16_t wLen = uint16_t(12 + cDLPDLength);
    PokeWord(out.pWholeMsg, wLen);
    return wLen;
}

uint16_t BuildSelectB3ProtocolReq(const OutgoingMessage& out, uint16_t wPLCI, uint8_t cB3Protocol,
                                  uint8_t* pcNCPDLength, const NCPDValues& ncpd) {
    // pcNCPDLength is both input and output. A null pointer asks for the full 13 bytes.
    uint8_t cNCPDLength = pcNCPDLength ? *pcNCPDLength : 13;
    // For these two protocols the zero is written back as well, so the caller's stored length
    // agrees with the message that was sent.
    if (cB3Protocol == 1 || cB3Protocol == 4) {
        cNCPDLength = 0;
        if (pcNCPDLength) *pcNCPDLength = 0;
    }
    // aNCPD holds 13 bytes, six words and the modulo byte. A larger request must be cut here, or
    // PutStruct would be told to read beyond the array. The cut value is not written back to the
    // caller.
    if (cNCPDLength > 13) cNCPDLength = 13;
    PrepareMessage(out, CMD_SELECT_B3_PROTOCOL, SUB_REQ, true);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wPLCI);
    w.PutByte(cB3Protocol);
    uint8_t aNCPD[13];
    CodingWriter n(aNCPD, sizeof aNCPD);
    n.PutWord(ncpd.wLIC);
    n.PutWord(ncpd.wHIC);
    n.PutWord(ncpd.wLTC);
    n.PutWord(ncpd.wHTC);
    n.PutWord(ncpd.wLOC);
    n.PutWord(ncpd.wHOC);
    n.PutByte(ncpd.cModulo);
    w.PutStruct(aNCPD, cNCPDLength);
    // The 12 include the NCPD's own length byte: without an NCPD the message has 12 bytes, with
    // the full one 25.
    uint16_t wLen = uint16_t(12 + cNCPDLength);
    PokeWord(out.pWholeMsg, wLen);
    return wLen;
}

uint16_t BuildConnectB3Req(const OutgoingMessage& out, uint16_t wPLCI) {
    PrepareMessage(out, CMD_CONNECT_B3, SUB_REQ);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wPLCI);
    // An empty structure still takes its length byte, which is why the table has 8 + 2 + 1 = 11
    // for this request.
    w.PutByte(0);  // NCPI, empty
    return WrittenLength(out);
}

uint16_t BuildConnectB3Resp(const OutgoingMessage& out, uint16_t wNCCI, uint8_t cReject) {
    PrepareMessage(out, CMD_CONNECT_B3, SUB_RESP);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wNCCI);
    w.PutByte(cReject);
    w.PutByte(0);  // NCPI, empty
    return WrittenLength(out);
}

uint16_t BuildDisconnectB3Req(const OutgoingMessage& out, uint16_t wNCCI) {
    PrepareMessage(out, CMD_DISCONNECT_B3, SUB_REQ);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wNCCI);
    w.PutByte(0);  // NCPI, empty
    return WrittenLength(out);
}

// Only the address and length of the block enter the message, not its bytes, so the buffer behind
// dwData has to outlive this call.
uint16_t BuildDataB3Req(const OutgoingMessage& out, uint16_t wNCCI, uint16_t wDataLength,
                        uint32_t dwData, uint8_t cBlockNumber) {
    PrepareMessage(out, CMD_DATA_B3, SUB_REQ);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wNCCI);
    w.PutWord(wDataLength);
    w.PutDword(dwData);
    w.PutByte(cBlockNumber);
    w.PutWord(0);  // flags
    return WrittenLength(out);
}

uint16_t BuildDataB3Resp(const OutgoingMessage& out, uint16_t wNCCI, uint8_t cBlockNumber) {
    PrepareMessage(out, CMD_DATA_B3, SUB_RESP);
    CodingWriter w(out.pWholeMsg, kMaxMsgLen, kHeaderLen);
    w.PutWord(wNCCI);
    w.PutByte(cBlockNumber);
    return WrittenLength(out);
}

// ---------------------------------------------------------------- readers

uint8_t AdaptReceivedCommand(uint8_t* pMsg, size_t nAvail, bool bCAPI20) {
    if (!pMsg || nAvail < kHeaderLen) return 0;
    if (bCAPI20 && pMsg[4] == CMD_DATA) pMsg[4] = CMD_INFO;
    return pMsg[4];
}

IdInfoParams ReadIdInfo(const uint8_t* pMsg, size_t nAvail) {
    IdInfoParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    // Fields must be fetched in the order they have in the message, since each call moves the
    // cursor on.
    p.wId = r.GetWord();
    p.wInfo = r.GetWord();
    // Asked after the last fetch so that it covers all fields. With a length word of 10 the
    // identifier is read, wInfo comes out as 0 and bComplete is 0.
    p.bComplete = r.bOk();
    return p;
}

IdParams ReadId(const uint8_t* pMsg, size_t nAvail) {
    IdParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    p.wId = r.GetWord();
    p.bComplete = r.bOk();
    return p;
}

// The parts of the result that a layout does not carry keep their defaults: with 2.0 these are
// controller, additional SI and EAZ, with 1.1 it is wCIP.
ConnectIndParams ReadConnectInd(const uint8_t* pMsg, size_t nAvail, bool bCAPI20) {
    ConnectIndParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    if (bCAPI20) {
        p.dwPLCI = r.GetDword();
        p.wCIP = r.GetWord();
        // The result is dropped, but the call is needed to move the cursor to the calling number
        // behind it.
        r.GetStruct();  // called party number, not used
        DecodePartyNumber20(r.GetStruct(), p.szDigits, p.szTypeText);
        // The 2.0 message has no SI field, so it is derived from the CIP value to let callers
        // handle both versions alike: 2 gives 7, 16 gives 1.
        p.cSI = SIFromCIP(p.wCIP);
    } else {
        p.dwPLCI = r.GetWord();
        p.cController = r.GetByte();
        p.cSI = r.GetByte();
        p.cAddSI = r.GetByte();
        p.cEAZ = r.GetByte();
        DecodePartyNumber(r.GetStruct(), p.szDigits, p.szTypeText);
    }
    p.bComplete = r.bOk();
    return p;
}

ConnectActiveIndParams ReadConnectActiveInd(const uint8_t* pMsg, size_t nAvail) {
    ConnectActiveIndParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    p.wPLCI = r.GetWord();
    DecodePartyNumber(r.GetStruct(), p.szDigits, p.szTypeText);
    p.bComplete = r.bOk();
    return p;
}

ListenConfParams ReadListenConf(const uint8_t* pMsg, size_t nAvail, bool bCAPI20) {
    ListenConfParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    // The controller's width decides where wInfo starts: at offset 9 in 1.1 and at offset 12 in
    // 2.0.
    p.dwController = bCAPI20 ? r.GetDword() : r.GetByte();
    p.wInfo = r.GetWord();
    p.bComplete = r.bOk();
    return p;
}

InfoIndParams ReadInfoInd(const uint8_t* pMsg, size_t nAvail) {
    InfoIndParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    p.wPLCI = r.GetWord();
    p.wInfoNumber = r.GetWord();
    // The structure refers to bytes inside pMsg, so it must be used before the message buffer is
    // reused or released.
    p.element = r.GetStruct();
    p.bComplete = r.bOk();
    return p;
}

DataIndParams ReadDataInd(const uint8_t* pMsg, size_t nAvail) {
    DataIndParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    p.wPLCI = r.GetWord();
    p.bComplete = r.bOk();
    // If the PLCI is missing, pData stays null and nDataLen 0. Otherwise the data is the rest up
    // to the bound: with 30 valid bytes it starts at offset 10 and is 20 long. It is not copied,
    // so it lives only as long as the message.
    if (p.bComplete) {
        p.pData = pMsg + r.Pos();
        p.nDataLen = uint16_t(r.Remaining());
    }
    return p;
}

ConnectB3ConfParams ReadConnectB3Conf(const uint8_t* pMsg, size_t nAvail) {
    ConnectB3ConfParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    // The confirmation carries the PLCI before the NCCI; in the indication read by
    // ReadConnectB3Ind the two are the other way round.
    p.wPLCI = r.GetWord();
    p.wNCCI = r.GetWord();
    p.wInfo = r.GetWord();
    p.bComplete = r.bOk();
    return p;
}

ConnectB3IndParams ReadConnectB3Ind(const uint8_t* pMsg, size_t nAvail) {
    ConnectB3IndParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    p.wNCCI = r.GetWord();
    p.wPLCI = r.GetWord();
    p.bComplete = r.bOk();
    return p;
}

DataB3ConfParams ReadDataB3Conf(const uint8_t* pMsg, size_t nAvail) {
    DataB3ConfParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    p.wNCCI = r.GetWord();
    p.cBlockNumber = r.GetByte();
    p.wInfo = r.GetWord();
    p.bComplete = r.bOk();
    return p;
}

// bComplete speaks only for the fields in the message. Whether wDataLength bytes at dwData lie in
// the expected buffer is a separate question, which LiesWithin can answer.
DataB3IndParams ReadDataB3Ind(const uint8_t* pMsg, size_t nAvail) {
    DataB3IndParams p;
    CodingReader r = ParamReader(pMsg, nAvail);
    p.wNCCI = r.GetWord();
    p.wDataLength = r.GetWord();
    p.dwData = r.GetDword();
    p.cBlockNumber = r.GetByte();
    p.bComplete = r.bOk();
    return p;
}

// Runs the same reader that would later extract the fields and keeps only its bComplete, so the
// check cannot drift from the layouts. A new reader needs a case here, or its messages pass as
// complete unchecked.
bool ReceivedFieldsComplete(const uint8_t* pMsg, size_t nAvail, bool bCAPI20) {
    CAPIMessageHeader h = ReadHeader(pMsg, nAvail);
    if (!h.bValid) return false;
    uint8_t cSub = DispatchSubCommand(h.cSubCommand, bCAPI20);
    // Makes the same mapping as AdaptReceivedCommand without touching the message, so the answer
    // is the same before and after that call. As a result the CMD_DATA case below is reached with
    // 1.1 only.
    uint8_t cCommand = bCAPI20 && h.cCommand == CMD_DATA ? CMD_INFO : h.cCommand;
    const bool bInd = cSub == SUB_IND;
    const bool bConf = cSub == SUB_CONF;
    switch (cCommand) {
        case CMD_CONNECT:
            if (bInd) return ReadConnectInd(pMsg, nAvail, bCAPI20).bComplete;
            if (bConf) return ReadIdInfo(pMsg, nAvail).bComplete;
            return true;
        case CMD_CONNECT_ACTIVE:
            if (bInd) return ReadConnectActiveInd(pMsg, nAvail).bComplete;
            return true;
        case CMD_DISCONNECT:
        case CMD_DISCONNECT_B3:
            if (bInd || bConf) return ReadIdInfo(pMsg, nAvail).bComplete;
            return true;
        case CMD_LISTEN:
            if (bConf) return ReadListenConf(pMsg, nAvail, bCAPI20).bComplete;
            return true;
        case CMD_INFO:
            if (bInd) return ReadInfoInd(pMsg, nAvail).bComplete;
            if (bConf) return ReadIdInfo(pMsg, nAvail).bComplete;
            return true;
        case CMD_DATA:
            if (bInd) return ReadDataInd(pMsg, nAvail).bComplete;
            return true;
        case CMD_SELECT_B2_PROTOCOL:
        case CMD_SELECT_B3_PROTOCOL:
        case CMD_LISTEN_B3:
            if (bConf) return ReadIdInfo(pMsg, nAvail).bComplete;
            return true;
        case CMD_CONNECT_B3:
            if (bInd) return ReadConnectB3Ind(pMsg, nAvail).bComplete;
            if (bConf) return ReadConnectB3Conf(pMsg, nAvail).bComplete;
            return true;
        case CMD_CONNECT_B3_ACTIVE:
        case CMD_RESET_B3:
            if (bInd) return ReadId(pMsg, nAvail).bComplete;
            return true;
        case CMD_DATA_B3:
            if (bInd) return ReadDataB3Ind(pMsg, nAvail).bComplete;
            if (bConf) return ReadDataB3Conf(pMsg, nAvail).bComplete;
            return true;
        default:
            return true;
    }
}

// ---------------------------------------------------------------- numbers

void PartyTypeText(uint8_t cType, char* szTypeText) {
    const char* szNumberType;
    switch (cType & 0x70) {
        case 0x00:
            szNumberType = " unbek. Nr";
            break;
        case 0x10:
            szNumberType = " internat. Nr";
            break;
        case 0x20:
            szNumberType = " nationale Nr";
            break;
        default:
            szNumberType = " ??";
            break;
    }
    const char* szPlan;
    switch (cType & 0x0F) {
        case 0:
            szPlan = " unbek. Nr";
            break;
        case 1:
            szPlan = " ISDN Nr";
            break;
        default:
            // The backslash keeps the characters from forming the trigraph for a closing square
            // bracket.
            szPlan = " (?\?)";
            break;
    }
    std::strcpy(szTypeText, szNumberType);
    std::strcat(szTypeText, szPlan);
}

void DecodePartyNumber(const CodingStruct& party, char* szDigits, char* szTypeText) {
    // A structure whose content lies wholly outside the message counts as
    // empty: there is no type octet to read.
    if (party.cLen == 0 || party.nAvail == 0 || !party.pData) {
        SetUnknownParty(szDigits, szTypeText);
        return;
    }
    PartyTypeText(party.pData[0], szTypeText);
    // The type octet is not a digit, hence the minus 1. It cannot wrap, as nAvail is at least 1
    // here; exactly 1 gives an empty number beside a valid type text.
    CopyDigits(party.pData + 1, party.nAvail - 1u, szDigits);
}

void DecodePartyNumber(const uint8_t* pStruct, size_t nAvail, char* szDigits, char* szTypeText) {
    // A null pointer becomes a reader of length 0, which leads to the "<unbekannt>" result.
    // Otherwise pStruct must point at the structure's length byte, not at its content.
    CodingReader r(pStruct, pStruct ? nAvail : 0);
    DecodePartyNumber(r.GetStruct(), szDigits, szTypeText);
}

void DecodePartyNumber20(const CodingStruct& party, char* szDigits, char* szTypeText) {
    if (party.cLen == 0 || !party.pData) {
        SetUnknownParty(szDigits, szTypeText);
        return;
    }
    std::strcpy(szTypeText, " --");
    // The digits start behind two octets. The test keeps the unsigned subtraction below from
    // wrapping. A structure with no digits in reach gives an empty string here, whereas
    // "<unbekannt>" is kept for length 0 or missing data.
    if (party.nAvail <= 2)
        szDigits[0] = 0;
    else
        CopyDigits(party.pData + 2, party.nAvail - 2u, szDigits);
}

// ---------------------------------------------------------------- far pointers

bool LiesWithin(const void* p, size_t nLen, const void* pBuf, size_t nBufLen) {
    if (!p || !pBuf) return false;
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    uintptr_t b = reinterpret_cast<uintptr_t>(pBuf);
    if (a < b) return false;
    uintptr_t nOffset = a - b;
    // Comparing nLen with the space left avoids adding it to an address, which could overflow. In
    // a buffer of 100 bytes, offset 90 accepts a length of 10 and refuses 11; offset 100 accepts
    // only length 0.
    return nOffset <= nBufLen && nLen <= nBufLen - nOffset;
}

}  // namespace capi
