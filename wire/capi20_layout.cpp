// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI 2.0 message layouts, read leniently so that a CAPI 1.1 program that
// adapts only some of its messages can still talk to the line: the
// subcommand is taken by its low two bits, INFO is also taken as command
// 0x07, and fields are read only within the message's length (missing
// trailing fields count as 0 or empty). Messages sent are in the 2.0 form.
#include "wire/capi20_layout.h"

#include "capi/capi_coding.h"
#include "wire/frame_ops.h"
#include "wire/number_coding.h"
#include "wire/si_cip.h"

namespace wire {

namespace {

// Reads a field only while it lies inside the message; else 0.
struct Lenient {
    capi::CodingReader& r;
    uint8_t Byte() { return r.Remaining() >= 1 ? r.GetByte() : 0; }
    uint16_t Word() { return r.Remaining() >= 2 ? r.GetWord() : 0; }
    uint32_t Dword() {
        if (r.Remaining() >= 4) return r.GetDword();
        uint32_t dw = 0;  // the low bytes that are there
        for (int i = 0; r.Remaining() > 0; ++i) dw |= uint32_t(r.GetByte()) << (8 * i);
        return dw;
    }
    capi::CodingStruct Struct() {
        if (r.Remaining() == 0) return {};
        return r.GetStruct();
    }
};

// Calling or connected number: type octet, presentation octet (allowed,
// not screened), digits.
void WriteCalling(capi::CodingWriter& w, const PartyNumber& nr) {
    if (!nr.bPresent) {
        w.PutByte(0);
        return;
    }
    uint8_t a[256];
    size_t n = nr.strDigits.size() > 253 ? 253 : nr.strDigits.size();
    a[0] = uint8_t(nr.cType & 0x7F);
    a[1] = 0x80;
    for (size_t i = 0; i < n; ++i) a[2 + i] = uint8_t(nr.strDigits[i]);
    w.PutStruct(a, n + 2);
}

uint8_t Command20(uint8_t c) {
    switch (c) {
        case kCmdAlert:
            return 0x01;
        case kCmdResetB3:
            return 0x87;
        case kCmdInfo:
            return 0x08;
        case kCmdSelectB:
            return 0x41;
        case kCmdFacility:
            return 0x80;
        default:
            return c;
    }
}

}  // namespace

uint16_t Capi20Layout::Read(const uint8_t* p, size_t nLen, Request& a) const {
    capi::CodingReader r(p, nLen);
    Lenient f{r};
    r.Skip(2);
    a.wApplId = r.GetWord();
    const uint8_t cWire = r.GetByte();
    a.cSub = r.GetByte() & 0x03;
    a.wMsgNr = r.GetWord();
    const bool bReq = a.cSub == kSubReq;
    const bool bResp = a.cSub == kSubResp;
    if (!bReq && !bResp) return kInfoCommand;
    // A PLCI field: its number from bits 8-15.
    auto PLCI = [&]() { return uint16_t((f.Dword() >> 8) & 0xFF); };
    // An NCCI field: its number from the high word, and the PLCI part.
    auto NCCI = [&]() {
        uint32_t dw = f.Dword();
        a.wPLCIofNCCI = uint16_t((dw >> 8) & 0xFF);
        return uint16_t(dw >> 16);
    };
    switch (cWire) {
        case 0x01:  // ALERT
            if (!bReq) return kInfoCommand;
            a.cCommand = kCmdAlert;
            a.wId = PLCI();
            break;
        case 0x02:
            a.cCommand = kCmdConnect;
            if (bReq) {
                a.dwController = f.Dword();
                a.wCIP = f.Word();
                a.cSI = SiOfCip(a.wCIP, SiCipSide::Exchange);
                a.nrCalled = ReadNumber(f.Struct());
            } else {
                a.wId = PLCI();
                a.wReject = f.Word();
            }
            break;
        case 0x03:
            if (!bResp) return kInfoCommand;
            a.cCommand = kCmdConnectActive;
            a.wId = PLCI();
            break;
        case 0x04:
            a.cCommand = kCmdDisconnect;
            a.wId = PLCI();
            break;
        case 0x05:
            if (!bReq) return kInfoCommand;
            a.cCommand = kCmdListen;
            a.dwController = f.Dword();
            a.dwInfoMask = f.Dword();
            a.dwCIPMask = f.Dword();
            break;
        case 0x07:
        case 0x08:
            a.cCommand = kCmdInfo;
            a.wId = PLCI();
            break;
        case 0x41:
            if (!bReq) return kInfoCommand;
            a.cCommand = kCmdSelectB;
            a.wId = PLCI();
            break;
        case 0x80:
            a.cCommand = kCmdFacility;
            a.wId = PLCI();
            a.wSelector = f.Word();
            break;
        case 0x82:
            a.cCommand = kCmdConnectB3;
            if (bReq) {
                a.wId = PLCI();
            } else {
                a.wId = NCCI();
                a.wReject = f.Word();
            }
            break;
        case 0x83:
        case 0x88:  // CONNECT_B3_T90_ACTIVE
            if (!bResp) return kInfoCommand;
            a.cCommand = kCmdConnectB3Active;
            a.wId = NCCI();
            break;
        case 0x84:
            a.cCommand = kCmdDisconnectB3;
            a.wId = NCCI();
            break;
        case 0x86:
            a.cCommand = kCmdDataB3;
            a.wId = NCCI();
            if (bReq) {
                a.dwData = f.Dword();
                a.wDataLen = f.Word();
                a.wBlock = f.Word();
                a.wFlags = f.Word();
            } else {
                a.wBlock = f.Word();
            }
            break;
        case 0x87:
            a.cCommand = kCmdResetB3;
            a.wId = NCCI();
            break;
        default:
            return kInfoCommand;
    }
    return 0;
}

size_t Capi20Layout::Write(const Message& m, uint8_t* p) const {
    capi::CodingWriter w(p, kMaxMsgLen);
    w.PutWord(0);
    w.PutWord(m.wApplId);
    w.PutByte(Command20(m.cCommand));
    w.PutByte(uint8_t(0x80 | m.cSub));
    w.PutWord(m.wMsgNr);
    const bool bConf = m.cSub == kSubConf;
    const uint32_t dwPLCI = PlciValue(m.wPLCI);
    const uint32_t dwNCCI = NcciValue(m.wNCCI, m.wPLCI);
    switch (m.cCommand) {
        case kCmdListen:
            w.PutDword(m.dwController);
            w.PutWord(m.wInfo);
            break;
        case kCmdConnect:
            w.PutDword(dwPLCI);
            if (bConf) {
                w.PutWord(m.wInfo);
            } else {
                w.PutWord(CipOfSi(m.cSI, SiCipSide::Exchange));
                WriteNumber(w, m.nrCalled, 0x80);
                WriteCalling(w, m.nrCalling);
                for (int i = 0; i < 6; ++i) w.PutByte(0);  // subaddresses, BC, LLC, HLC, info
            }
            break;
        case kCmdConnectActive:
            w.PutDword(dwPLCI);
            WriteCalling(w, m.nrConnected);
            w.PutByte(0);
            w.PutByte(0);
            break;
        case kCmdInfo:
            w.PutDword(dwPLCI);
            if (bConf) {
                w.PutWord(m.wInfo);
            } else {
                w.PutWord(m.wInfoNr);
                w.PutStruct(m.strElement.data(), m.strElement.size());
            }
            break;
        case kCmdDisconnect:
        case kCmdAlert:
        case kCmdSelectB:
            w.PutDword(dwPLCI);
            w.PutWord(m.wInfo);
            break;
        case kCmdFacility:
            w.PutDword(dwPLCI);
            w.PutWord(m.wInfo);
            w.PutWord(m.wSelector);
            w.PutByte(0);
            break;
        case kCmdConnectB3:
            w.PutDword(dwNCCI);
            if (bConf)
                w.PutWord(m.wInfo);
            else
                w.PutByte(0);
            break;
        case kCmdConnectB3Active:
            w.PutDword(dwNCCI);
            w.PutByte(0);
            break;
        case kCmdDisconnectB3:
            w.PutDword(dwNCCI);
            w.PutWord(m.wInfo);
            if (!bConf) w.PutByte(0);
            break;
        case kCmdDataB3:
            w.PutDword(dwNCCI);
            if (bConf) {
                w.PutWord(m.wBlock);
                w.PutWord(m.wInfo);
            } else {
                w.PutDword(m.dwData);
                w.PutWord(m.wDataLen);
                w.PutWord(m.wBlock);
                w.PutWord(m.wFlags);
            }
            break;
        case kCmdResetB3:
            w.PutDword(dwNCCI);
            if (bConf)
                w.PutWord(m.wInfo);
            else
                w.PutByte(0);
            break;
        default:
            return 0;
    }
    return capi::FinishMessage(w, p);
}

uint16_t Capi20Layout::Reason(CallEnd e, uint8_t cCause) const {
    switch (e) {
        case CallEnd::Self:
            return 0;
        case CallEnd::Normal:
            return 0x3490;
        case CallEnd::Busy:
            return 0x3491;
        case CallEnd::NoAnswer:
            return 0x3493;
        case CallEnd::Unreachable:
            return 0x3492;
        case CallEnd::Refused:
            return 0x34D8;
        case CallEnd::NoChannel:
            return 0x34A2;
        case CallEnd::TakenElsewhere:
            return 0x349A;
        case CallEnd::Cause:
            return uint16_t(0x3480 | (cCause & 0x7F));
    }
    return 0x3490;
}

RejectAnswer Capi20Layout::Reject(uint16_t wReject, CallEnd* pEnd, uint8_t* pcCause) const {
    switch (wReject) {
        case 0:
            return RejectAnswer::Accept;
        case 1:
            return RejectAnswer::Ignore;
        case 2:
            *pEnd = CallEnd::Normal;
            return RejectAnswer::Reject;
        case 3:
            *pEnd = CallEnd::Busy;
            return RejectAnswer::Reject;
        case 4:
            *pEnd = CallEnd::NoChannel;
            return RejectAnswer::Reject;
        case 5:  // facility rejected
        case 6:  // channel unacceptable
        case 8:  // destination out of order
            *pEnd = CallEnd::Cause;
            *pcCause = wReject == 5 ? 29 : wReject == 6 ? 6 : 27;
            return RejectAnswer::Reject;
        default:  // 7 and above: incompatible destination
            *pEnd = CallEnd::Refused;
            return RejectAnswer::Reject;
    }
}

}  // namespace wire
