// SPDX-License-Identifier: GPL-3.0-or-later
// The B3 connection: protocol selection, set-up and clearing, and DATA_B3
// blocks with their window of unconfirmed blocks.
#include "capi/leitwerk_level3.h"

#include "capi/capi_access.h"
#include "capi/meldungs_ausgabe.h"
#include "platform/api/low_arena.h"
#include "util/contract.h"

namespace capi {
namespace {

// wInfo of a DATA_B3 confirmation for a block that is not pending.
constexpr uint16_t kBlockNotPending = 0xEEFF;

// The literal is split after \xDF because a hex escape takes in every hex digit that follows, and
// the next letter, e, is one.
const char kDataOutsideRegisterBuffer[] =
    "\n\n==> HandleDataB3Ind(): Datenblock au\xDF"
    "erhalb des Registrierungspuffers verworfen";
const char kUnreadableData[] =
    "\n\n==> HandleDataB3Ind(): Datenblock an nicht lesbarer Adresse verworfen";

// PendingBlocks keeps a block's buffer as its 32-bit far address.
uint8_t* BufferOf(const uint8_t* abFar) {
    CodingReader r(abFar, 4);
    return PointerOfFar(r.GetDword());
}

// The inverse of BufferOf. Only 32 bits are kept, so the buffer must satisfy FitsFarPointer, which
// DataB3Request checks first.
void PutFarAddress(uint8_t* abFar, const void* pBuffer) {
    CodingWriter w(abFar, 4);
    w.PutDword(FarPointerOf(pBuffer));
}

}  // namespace

LeitwerkLevel3::LeitwerkLevel3(CAPIAccess* pCAPIAccessP, uint8_t cB3ProtocolP, uint8_t cControllerP,
                               CAPIServices& rServices)
    : LeitwerkLevel2(pCAPIAccessP, cControllerP, rServices),
      cB3Protocol(cB3ProtocolP == 0xFF ? 4 : cB3ProtocolP) {}

// Gives back the buffers of blocks that were sent but not confirmed. This has to happen here,
// before the base destructor runs, because the registration may be owned by the base and is still
// needed for FreeDataBuffer.
LeitwerkLevel3::~LeitwerkLevel3() {
    uint8_t abFar[4];
    uint16_t nLen = 0;
    while (PendingBlocks.PopFront(abFar, &nLen, sizeof abFar)) {
        if (nLen == sizeof abFar) pCAPIAccess->FreeDataBuffer(BufferOf(abFar));
    }
    PendingBlocks.Clear();
}

// Sent between the B2 confirmation and the B3 set-up, so it needs a PLCI and no NCCI yet.
uint16_t LeitwerkLevel3::SelectB3ProtocolRequest() {
    if (!bPLCIValid || bNCCIValid) return 0;
    if (pFMeld) pFMeld->Print("\n===> SelectB3ProtocolRequest()");
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    if (!BuildSelectB3ProtocolReq(out, uint16_t(dwPLCI), cB3Protocol, &cNCPDLength, ncpd)) return 0;
    PutMessage(out.pWholeMsg);
    return 1;
}

uint16_t LeitwerkLevel3::ListenB3Request() {
    if (pFMeld) pFMeld->Print("\n===> ListenB3Request()");
    if (!bPLCIValid || bNCCIValid) return 0;
    if (!PutSimpleMessage(CMD_LISTEN_B3, SUB_REQ, dwPLCI)) return 0;
    return 1;
}

uint16_t LeitwerkLevel3::ConnectB3Request() {
    if (pFMeld) pFMeld->Print("\n===> ConnectB3Request()");
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    if (!BuildConnectB3Req(out, uint16_t(dwPLCI))) return 0;
    return PutMessage(out.pWholeMsg);
}

uint16_t LeitwerkLevel3::DisconnectB3Request() {
    if (!bNCCIValid) return 0;
    if (pFMeld) pFMeld->Print("\n===> DisconnectB3Request()");
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    if (!BuildDisconnectB3Req(out, wNCCI)) return 0;
    PutMessage(out.pWholeMsg);
    return 1;
}

uint16_t LeitwerkLevel3::DisconnectB3WithCause(uint8_t cCause) {
    if (!DisconnectB3Request()) return 0;
    // Kept until the DISCONNECT_B3 IND arrives, whose handler passes it to DisconnectRequest. It
    // is stored only if the request went out, so a refused call leaves the earlier cause in place.
    cDisconnectB3Cause = cCause;
    return 1;
}

// On 0 the buffer has not been taken over. On 1 it belongs to PendingBlocks until HandleDataB3Conf
// or the destructor frees it, so the caller must not free it.
uint16_t LeitwerkLevel3::DataB3Request(void* pBuffer, uint16_t nLength) {
    if (pFMeld) pFMeld->Print("\n===> DataB3Request()");
    if (!bNCCIValid) return 0;
    // The far pointer in the message carries 32 bits: the buffer must come
    // from the registration's data buffers.
    if (!RUFWACHT_ASSERT(FitsFarPointer(pBuffer), "LEITWERK")) return 0;
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    uint8_t abFar[4];
    PutFarAddress(abFar, pBuffer);
    // The block number is the tag by which the confirmation finds this buffer again.
    PendingBlocks.Append(abFar, sizeof abFar, cBlockNumber);
    BuildDataB3Req(out, wNCCI, nLength, FarPointerOf(pBuffer), cBlockNumber);
    // Wraps from 255 to 0, as the number is one byte wide.
    cBlockNumber = uint8_t(cBlockNumber + 1);
    PutMessage(out.pWholeMsg);
    return 1;
}

// Counts blocks sent but not yet confirmed: with a window of 2, the second unconfirmed block makes
// it full, and each matching confirmation opens one place.
uint16_t LeitwerkLevel3::IsSendWindowFull() {
    return PendingBlocks.nCount >= cWindowSize;
}

uint16_t LeitwerkLevel3::HandleSelectB3ProtocolConf(uint8_t* pMsg, uint16_t nLen) {
    IdInfoParams conf = ReadIdInfo(pMsg, nLen);
    if (!PLCIMatches(conf.wId) || bNCCIValid) return 0;
    wInfo = conf.wInfo;
    if (wInfo == 0) {
        // The dialling side sets up B3 itself. The called side first listens for it, and the call
        // is accepted only when that LISTEN_B3 is confirmed.
        if (bAbgehend)
            ConnectB3Request();
        else
            ListenB3Request();
    } else {
        bNCCIValid = 0;
        DisconnectRequest(0);
        if (pFMeld)
            pFMeld->Print("\n\n==> HandleSelectB3ProtocolConf(): %s", pFMeld->InfoText(wInfo));
    }
    return 1;
}

uint16_t LeitwerkLevel3::HandleListenB3Conf(uint8_t* pMsg, uint16_t nLen) {
    IdInfoParams conf = ReadIdInfo(pMsg, nLen);
    if (!PLCIMatches(conf.wId) || bNCCIValid) return 0;
    wInfo = conf.wInfo;
    if (!bAbgehend) {
        // The call is accepted now, answering the CONNECT IND it came with.
        wIndMsgNumber = wConnectIndMsgNumber;
        ConnectResponse(0);
    }
    // By now an incoming call has been answered, so a failed listen is cleared like an established
    // call.
    if (wInfo) {
        bNCCIValid = 0;
        DisconnectRequest(0);
        if (pFMeld) pFMeld->Print("\n\n==> HandleListenB3Conf(): %s", pFMeld->InfoText(wInfo));
    }
    return 1;
}

uint16_t LeitwerkLevel3::HandleConnectB3Conf(uint8_t* pMsg, uint16_t nLen) {
    ConnectB3ConfParams conf = ReadConnectB3Conf(pMsg, nLen);
    if (!PLCIMatches(conf.wPLCI) || bNCCIValid) return 0;
    wInfo = conf.wInfo;
    if (wInfo == 0) {
        // The dialling side gets its NCCI here, the called side in HandleConnectB3Ind. Both reset
        // the cause, so that one left from an earlier connection is not used when the partner
        // clears.
        bNCCIValid = 1;
        wNCCI = conf.wNCCI;
        cDisconnectB3Cause = 0;
    } else if (pFMeld) {
        pFMeld->Print("\n\n==> HandleConnectB3Conf(): %s", pFMeld->InfoText(wInfo));
    }
    return 1;
}

uint16_t LeitwerkLevel3::HandleConnectB3Ind(uint8_t* pMsg, uint16_t nLen) {
    ConnectB3IndParams ind = ReadConnectB3Ind(pMsg, nLen);
    if (!PLCIMatches(ind.wPLCI) || bNCCIValid) return 0;
    bNCCIValid = 1;
    wNCCI = ind.wNCCI;
    cDisconnectB3Cause = 0;
    OutgoingMessage out;
    if (Outgoing(out, SUB_RESP) && BuildConnectB3Resp(out, wNCCI, 0)) PutMessage(out.pWholeMsg);
    return 1;
}

uint16_t LeitwerkLevel3::HandleConnectB3ActiveInd(uint8_t* pMsg, uint16_t nLen) {
    IdParams ind = ReadId(pMsg, nLen);
    if (!NCCIMatches(ind.wId)) return 0;
    // Numbering restarts and the response goes out before the hook, because B3Connected may send
    // its first block at once. The hook comes last, so nothing touches the link after it.
    cBlockNumber = 0;
    PutSimpleMessage(CMD_CONNECT_B3_ACTIVE, SUB_RESP, wNCCI);
    B3Connected();
    return 1;
}

uint16_t LeitwerkLevel3::HandleDisconnectB3Ind(uint8_t* pMsg, uint16_t nLen) {
    IdInfoParams ind = ReadIdInfo(pMsg, nLen);
    if (!NCCIMatches(ind.wId)) return 0;
    wInfo = ind.wInfo;
    // Only the flag is cleared; wNCCI keeps its value because the response below still needs it.
    bNCCIValid = 0;
    if (wInfo && pFMeld)
        pFMeld->Print("\n\n==> HandleDisconnectB3Ind(): %s", pFMeld->InfoText(wInfo));
    PutSimpleMessage(CMD_DISCONNECT_B3, SUB_RESP, wNCCI);
    // The end of B3 also clears the call, with the cause from DisconnectB3WithCause, or 0 if none
    // was set for this connection.
    DisconnectRequest(uint8_t(cDisconnectB3Cause));
    B3Disconnected();
    return 1;
}

// Only records and traces the result. The NCCI stays valid until the DISCONNECT_B3 IND, which does
// the actual clearing.
uint16_t LeitwerkLevel3::HandleDisconnectB3Conf(uint8_t* pMsg, uint16_t nLen) {
    IdInfoParams conf = ReadIdInfo(pMsg, nLen);
    if (!NCCIMatches(conf.wId)) return 0;
    wInfo = conf.wInfo;
    if (wInfo && pFMeld)
        pFMeld->Print("\n\n==> HandleDisconnectB3Conf(): %s", pFMeld->InfoText(wInfo));
    return 1;
}

uint16_t LeitwerkLevel3::HandleDataB3Ind(uint8_t* pMsg, uint16_t nLen) {
    DataB3IndParams ind = ReadDataB3Ind(pMsg, nLen);
    if (!NCCIMatches(ind.wNCCI)) return 0;
    const uint8_t* pData = PointerOfFar(ind.dwData);
    // A CAPI 1.1 driver puts the block into the register buffer, a 2.0
    // driver into readable memory of its own; a block anywhere else is not
    // read. The indication is answered either way, so that the driver can
    // go on.
    bool bInside = ind.wDataLength == 0 || pCAPIAccess->IsReceivedArea(pData, ind.wDataLength);
    // Copied to a local because DataReceived may destroy the link, after which the member itself
    // could no longer be read.
    bool* pbGone = pbDestroyed;
    if (bInside) {
        DataReceived(pData, ind.wDataLength);
        if (LinkGone(pbGone)) return 1;
    } else if (pFMeld) {
        pFMeld->PrintText(IsCAPI20() ? kUnreadableData : kDataOutsideRegisterBuffer);
    }
    // Prepared only after the hook: DataReceived may send messages of its own, and they are built
    // in the same registration buffer. Once the response is out the driver may reuse the block, so
    // the hook must have copied what it wants to keep.
    OutgoingMessage out;
    if (Outgoing(out, SUB_RESP) && BuildDataB3Resp(out, wNCCI, ind.cBlockNumber))
        PutMessage(out.pWholeMsg);
    // Called only for a block that was handed over, and last, so no LinkGone test is needed.
    if (bInside) DataReceivedDone();
    return 1;
}

uint16_t LeitwerkLevel3::HandleDataB3Conf(uint8_t* pMsg, uint16_t nLen) {
    DataB3ConfParams conf = ReadDataB3Conf(pMsg, nLen);
    if (!NCCIMatches(conf.wNCCI)) return 0;
    wInfo = conf.wInfo;
    uint8_t abFar[4];
    // The buffer is freed whether or not the driver reports an error. A number that is not pending
    // turns a wInfo of 0 into kBlockNotPending, while an error from the driver is kept.
    if (PendingBlocks.RemoveByTag(conf.cBlockNumber, abFar, sizeof abFar))
        pCAPIAccess->FreeDataBuffer(BufferOf(abFar));
    else if (wInfo == 0)
        wInfo = kBlockNotPending;
    if (wInfo) {
        if (pFMeld) pFMeld->Print("\n\n==> HandleDataB3Conf(): %s", pFMeld->InfoText(wInfo));
        return 1;
    }
    // Reached only after a block was confirmed without error and removed, which made room in the
    // send window.
    SendNextBlock();
    return 1;
}

// The reset is only acknowledged; pending blocks and the block number stay as they are.
uint16_t LeitwerkLevel3::HandleResetB3Ind(uint8_t* pMsg, uint16_t nLen) {
    IdParams ind = ReadId(pMsg, nLen);
    if (!NCCIMatches(ind.wId)) return 0;
    PutSimpleMessage(CMD_RESET_B3, SUB_RESP, wNCCI);
    return 1;
}

void LeitwerkLevel3::B3Connected() {}
void LeitwerkLevel3::B3Disconnected() {}
void LeitwerkLevel3::AllDataSent() {}
void LeitwerkLevel3::DataReceived(const uint8_t*, uint16_t) {}
void LeitwerkLevel3::DataReceivedDone() {}

}  // namespace capi
