// SPDX-License-Identifier: GPL-3.0-or-later
// CAPI 1.1 message layouts: requests and responses are read strictly (a
// message too short for its command's fields, or a structure running past
// its end, is refused), confirmations and indications are written with the
// fields of the standard.
#include "wire/capi11_layout.h"

#include "capi/capi_coding.h"
#include "wire/frame_ops.h"
#include "wire/number_coding.h"

namespace wire {

uint16_t Capi11Layout::Read(const uint8_t* p, size_t nLen, Request& a) const {
    capi::CodingReader r(p, nLen);
    r.Skip(2);
    a.wApplId = r.GetWord();
    a.cCommand = r.GetByte();
    a.cSub = r.GetByte();
    a.wMsgNr = r.GetWord();
    const uint8_t c = a.cCommand;
    const uint8_t s = a.cSub;
    bool bBekannt = true;
    if (s == kSubReq) {
        switch (c) {
            case kCmdConnect:
                a.dwController = r.GetByte();
                r.GetByte();  // B channel selector: any channel will do
                a.dwInfoMask = r.GetDword();
                a.cSI = r.GetByte();
                a.cASI = r.GetByte();
                a.cEAZ = r.GetByte();
                a.nrCalled = ReadNumber(r.GetStruct());
                break;
            case kCmdDisconnect:
                a.wId = r.GetWord();
                a.cCause = r.GetByte();
                break;
            case kCmdListen:
                a.dwController = r.GetByte();
                a.dwInfoMask = r.GetDword();
                a.wEAZMask = r.GetWord();
                a.wSIMask = r.GetWord();
                break;
            case kCmdInfo:
                a.wId = r.GetWord();
                a.dwInfoMask = r.GetDword();
                break;
            case kCmdSelectB2:
            case kCmdSelectB3:
                a.wId = r.GetWord();
                if (c == kCmdSelectB2)
                    a.cB2 = r.GetByte();
                else
                    a.cB3 = r.GetByte();
                r.GetStruct();
                break;
            case kCmdData:
            case kCmdConnectInfo:
            case kCmdConnectB3:
            case kCmdDisconnectB3:
            case kCmdResetB3:
                a.wId = r.GetWord();
                if (c != kCmdResetB3) r.GetStruct();
                break;
            case kCmdGetParams:
            case kCmdListenB3:
            case kCmdGetB3Params:
                a.wId = r.GetWord();
                break;
            case kCmdDataB3:
                a.wId = r.GetWord();
                a.wDataLen = r.GetWord();
                a.dwData = r.GetDword();
                a.wBlock = r.GetByte();
                a.wFlags = r.GetWord();
                break;
            default:
                bBekannt = false;
        }
    } else if (s == kSubResp) {
        switch (c) {
            case kCmdConnect:
                a.wId = r.GetWord();
                a.wReject = r.GetByte();
                break;
            case kCmdConnectB3:
                a.wId = r.GetWord();
                a.wReject = r.GetByte();
                r.GetStruct();
                break;
            case kCmdDataB3:
                a.wId = r.GetWord();
                a.wBlock = r.GetByte();
                break;
            case kCmdConnectActive:
            case kCmdDisconnect:
            case kCmdInfo:
            case kCmdData:
            case kCmdConnectB3Active:
            case kCmdDisconnectB3:
            case kCmdResetB3:
                a.wId = r.GetWord();
                break;
            default:
                bBekannt = false;
        }
    } else {
        bBekannt = false;
    }
    if (!bBekannt) return kInfoCommand;
    if (!r.bOk()) return kInfoMsgLen;
    return 0;
}

size_t Capi11Layout::Write(const Message& m, uint8_t* p) const {
    capi::CodingWriter w(p, kMaxMsgLen);
    w.PutWord(0);
    w.PutWord(m.wApplId);
    w.PutByte(m.cCommand);
    w.PutByte(m.cSub);
    w.PutWord(m.wMsgNr);
    const bool bConf = m.cSub == kSubConf;
    switch (m.cCommand) {
        case kCmdListen:
            w.PutByte(uint8_t(m.dwController));
            w.PutWord(m.wInfo);
            break;
        case kCmdConnect:
            w.PutWord(m.wPLCI);
            if (bConf) {
                w.PutWord(m.wInfo);
            } else {
                w.PutByte(uint8_t(m.dwController));
                w.PutByte(m.cSI);
                w.PutByte(m.cASI);
                w.PutByte(m.cEAZ);
                WriteNumber(w, m.nrCalling);
            }
            break;
        case kCmdConnectActive:
            w.PutWord(m.wPLCI);
            WriteNumber(w, m.nrConnected);
            break;
        case kCmdInfo:
            w.PutWord(m.wPLCI);
            if (bConf) {
                w.PutWord(m.wInfo);
            } else {
                w.PutWord(m.wInfoNr);
                w.PutStruct(m.strElement.data(), m.strElement.size());
            }
            break;
        case kCmdDisconnect:
        case kCmdSelectB2:
        case kCmdSelectB3:
        case kCmdListenB3:
        case kCmdGetParams:
        case kCmdData:
        case kCmdConnectInfo:
            w.PutWord(m.wPLCI);
            w.PutWord(m.wInfo);
            break;
        case kCmdConnectB3:
            if (bConf) {
                w.PutWord(m.wPLCI);
                w.PutWord(m.wNCCI);
                w.PutWord(m.wInfo);
            } else {
                w.PutWord(m.wNCCI);
                w.PutWord(m.wPLCI);
                w.PutByte(0);
            }
            break;
        case kCmdConnectB3Active:
            w.PutWord(m.wNCCI);
            w.PutByte(0);
            break;
        case kCmdDisconnectB3:
            w.PutWord(m.wNCCI);
            w.PutWord(m.wInfo);
            if (!bConf) w.PutByte(0);
            break;
        case kCmdDataB3:
            w.PutWord(m.wNCCI);
            if (bConf) {
                w.PutByte(uint8_t(m.wBlock));
                w.PutWord(m.wInfo);
            } else {
                w.PutWord(m.wDataLen);
                w.PutDword(m.dwData);
                w.PutByte(uint8_t(m.wBlock));
                w.PutWord(m.wFlags);
            }
            break;
        case kCmdResetB3:
        case kCmdGetB3Params:
            w.PutWord(m.wNCCI);
            if (bConf) w.PutWord(m.wInfo);
            break;
        default:
            return 0;
    }
    return capi::FinishMessage(w, p);
}

uint16_t Capi11Layout::Reason(CallEnd e, uint8_t cCause) const {
    switch (e) {
        case CallEnd::Self:
            return 0;
        case CallEnd::Normal:
            return uint16_t(0x3480 | cCause);
        case CallEnd::Busy:
            return 0x34BB;
        case CallEnd::NoAnswer:
            return 0x34BA;
        case CallEnd::Unreachable:
            return 0x34B5;
        case CallEnd::Refused:
            return 0x34BE;
        case CallEnd::NoChannel:
            return 0x348A;
        case CallEnd::TakenElsewhere:
            return 0x3480;
        case CallEnd::Cause:
            return 0x34BE;  // the cause values of CAPI 2.0 have no 1.1 counterpart
    }
    return 0x3480;
}

RejectAnswer Capi11Layout::Reject(uint16_t wReject, CallEnd* pEnd, uint8_t*) const {
    if (wReject == 0) return RejectAnswer::Accept;
    *pEnd = CallEnd::Busy;
    return RejectAnswer::Reject;
}

}  // namespace wire
