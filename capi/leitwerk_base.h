// SPDX-License-Identifier: GPL-3.0-or-later
// LeitwerkBase: the D-channel part of a link, the program's agent for one
// connection on one controller of one CAPI registration. Sends the requests,
// answers the indications, keeps the PLCI, writes the trace lines and tells
// its subclass about events through virtual hooks. All links live on one
// list in creation order; GetAndDisp polls the registrations and hands each
// message to the links until one takes it.
#pragma once

#include <cstdint>

#include "capi/capi_coding.h"
#include "capi/capi_message.h"
#include "capi/capi_services.h"

namespace capi {

class CAPIAccess;
class MeldungsAusgabe;

// AnkommenderRuf's answer that leaves a call unanswered.
inline constexpr uint16_t kRufIgnorieren = 0xEFFE;

class LeitwerkBase {
public:
    // A null registration makes the link build and own one with 3, 1, 2, 2048
    // (on rServices).
    LeitwerkBase(CAPIAccess* pCAPIAccess, uint8_t cController,
                 CAPIServices& rServices = CAPIServices::Program());
    virtual ~LeitwerkBase();
    LeitwerkBase(const LeitwerkBase&) = delete;
    LeitwerkBase& operator=(const LeitwerkBase&) = delete;

    // LISTEN REQ; refused (0) without a valid registration or while the link
    // holds a PLCI. The SI mask is the low word of dwServiceMask.
    uint16_t ListenRequest(uint16_t wEAZMask, uint32_t dwServiceMask, uint32_t dwInfoMask);
    // CONNECT REQ to szNumber from the source EAZ digit nEAZ (0 to 9);
    // dwInfoMask 0xFFFFFFFF (-1) stands for 0x3D. 0 when nothing was sent.
    uint16_t ConnectRequest(const char* szNumber, uint8_t cSI, uint8_t cAddSI, uint8_t nEAZ,
                            uint32_t dwInfoMask);
    uint16_t DisconnectRequest(uint8_t cCause);
    uint16_t ConnectResponse(uint8_t cReject);
    uint16_t InfoRequest(uint32_t dwInfoMask);
    // Attaches a trace sink once; null builds an owned console sink.
    void SetTrace(MeldungsAusgabe* pFMeld);

    // Polls every registration once and dispatches what arrived. Does
    // nothing while it runs already (a hook's nested message loop).
    static void GetAndDisp();
    // Offers one received message to this link: non-zero when taken. nLen
    // is the number of bytes of the message that may be read.
    uint16_t ProcessMessage(uint8_t* pMsg, uint16_t nLen);

    // The first link of the list (null when there is none).
    static LeitwerkBase* FirstLink();
    static uint16_t IsGetAndDispRunning();

    // slot 0 to 11: the B-channel part (LeitwerkLevel2, LeitwerkLevel3)
    virtual uint16_t SelectB2ProtocolRequest() = 0;
    virtual uint16_t HandleSelectB2ProtocolConf(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleSelectB3ProtocolConf(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleListenB3Conf(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleConnectB3Conf(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleConnectB3Ind(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleConnectB3ActiveInd(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleDisconnectB3Ind(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleDisconnectB3Conf(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleDataB3Ind(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleDataB3Conf(uint8_t* pMsg, uint16_t nLen) = 0;
    virtual uint16_t HandleResetB3Ind(uint8_t* pMsg, uint16_t nLen) = 0;
    // slot 12 to 22: hooks
    virtual void ListenFailed(uint16_t wInfo);
    // The element as far as it lies in the message.
    virtual void BKanalInfoMeldung(uint16_t wInfoNumber, const CodingStruct& element);
    // 0 accepts, kRufIgnorieren leaves the call unanswered, any other value
    // refuses it with its low byte as reject.
    virtual uint16_t AnkommenderRuf(uint8_t cSI, uint8_t cAddSI, char cEAZ, const char* szRufNr,
                                    const char* szInfo);
    // Non-zero clears the dialled connection with that cause.
    virtual uint16_t VerbindungAktiv(const char* szRufNr, const char* szInfo);
    virtual void VerbindungWurdeBeendet(uint16_t wReason);
    virtual void InfoEinheiten(int16_t nEinheitenP);
    virtual void InfoGrund(uint8_t cCause);
    virtual void InfoDatumUhrzeit(const char* szText);
    virtual void InfoCaller(uint8_t cValue);
    // The DATA indication's bytes behind its PLCI.
    virtual void DataIndication(const uint8_t* pData, uint16_t nLen);
    virtual void MessageProcessed();

    uint16_t bAccessValid = 0;
    uint16_t bOwnsAccess = 0;
    uint8_t cController = 0;
    LeitwerkBase* pNext = nullptr;
    int16_t nEinheiten = 0;
    uint32_t dwPLCI = 0;
    uint16_t bPLCIValid = 0;
    uint16_t wInfo = 0;
    CAPIAccess* pCAPIAccess = nullptr;
    uint16_t wIndMsgNumber = 0;
    uint16_t bAbgehend = 0;
    uint16_t wConnectIndMsgNumber = 0;
    uint16_t bOwnsTrace = 0;
    MeldungsAusgabe* pFMeld = nullptr;
    uint8_t* pCurrentMsg = nullptr;

protected:
    // Zeroes the registration's message buffer and fills the header (see
    // Outgoing); the length from CalcMsgLength unless bLengthSlot. Returns
    // the parameter area, null when the link may not send.
    uint8_t* PrepareMessage(uint8_t cCommand, uint8_t cSubCommand, bool bLengthSlot = false);
    // A message whose only parameter is the PLCI or NCCI, sent.
    uint16_t PutSimpleMessage(uint8_t cCommand, uint8_t cSubCommand, uint32_t dwId);
    // Traces and sends the message; 1 in every case.
    uint16_t PutMessage(uint8_t* pMsg);
    // Where the builders write the next message: the registration's buffer,
    // the application id, the number (the next request number for a
    // request, wIndMsgNumber otherwise). False when the link may not send:
    // no valid registration (nothing is sent then), or no buffer (after the
    // contract check "pWholeMsg != 0").
    bool Outgoing(OutgoingMessage& out, uint8_t cSubCommand);
    // Whether the link holds the received PLCI.
    bool PLCIMatches(uint16_t wReceivedPLCI) const;
    bool IsCAPI20() const;
    // PLCI shown in the trace lines: 0 while the link holds none.
    long TracePLCI() const;

    // Set while a hook of this link may destroy it: ProcessMessage points it
    // at a flag of its own that the destructor raises. After a hook the
    // handlers test LinkGone() and leave without touching the link.
    static bool LinkGone(const bool* pbGone) { return pbGone && *pbGone; }
    bool* pbDestroyed = nullptr;

    // The clock of the registration's services, in milliseconds.
    int64_t NowMs() const;
    // When the link last took a message while it held its PLCI.
    int64_t nLastNewsMs = 0;

private:
    // Writes the trace line of a message that lacks fixed fields; true when
    // it is acted on all the same (a DISCONNECT IND that names its PLCI).
    static bool TraceIncomplete(const uint8_t* pMsg, uint16_t nLen, bool bCAPI20);
    uint16_t HandleConnectConf(uint8_t* pMsg, uint16_t nLen);
    uint16_t HandleConnectInd(uint8_t* pMsg, uint16_t nLen);
    uint16_t HandleConnectActiveInd(uint8_t* pMsg, uint16_t nLen);
    uint16_t HandleDisconnectConf(uint8_t* pMsg, uint16_t nLen);
    uint16_t HandleDisconnectInd(uint8_t* pMsg, uint16_t nLen);
    uint16_t HandleListenConf(uint8_t* pMsg, uint16_t nLen);
    uint16_t HandleInfoConf(uint8_t* pMsg, uint16_t nLen);
    uint16_t HandleInfoInd(uint8_t* pMsg, uint16_t nLen);
    uint16_t HandleDataInd(uint8_t* pMsg, uint16_t nLen);
    // A handler's result, 0 for a pair no link takes, -1 for an unexpected pair.
    int Dispatch(uint8_t cCommand, uint8_t cSubCommand, uint8_t* pMsg, uint16_t nLen);
};

}  // namespace capi
