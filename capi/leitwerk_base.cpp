// SPDX-License-Identifier: GPL-3.0-or-later
// The D-channel part of the link chain: the list of links, the poll and
// dispatch, the D-channel requests and handlers, the information elements
// and the default hooks with their trace lines.
#include "capi/leitwerk_base.h"

#include <cstring>

#include "capi/capi_access.h"
#include "capi/meldungs_ausgabe.h"
#include "platform/api/steady_monotonic_clock.h"
#include "util/contract.h"

namespace capi {
namespace {

LeitwerkBase* g_pFirstLink = nullptr;
uint16_t g_bGetAndDispRunning = 0;
// Counts destroyed links: a hook that destroys links (a nested message loop
// that re-creates the monitor's link) ends the running dispatch, since the
// message may have gone with its registration.
uint32_t g_nLinksDestroyed = 0;

// Dispatch result of a pair that no handler belongs to.
constexpr int kUnexpected = -1;

const char kOutsideRegisterBuffer[] =
    "\n\n==> GetAndDisp(): Message au\xDF"
    "erhalb des Registrierungspuffers verworfen";
const char kUnreadableMessage[] =
    "\n\n==> GetAndDisp(): Message an nicht lesbarer Adresse verworfen";

// Decimal number at the start of a text: leading blanks, a sign, digits;
// the value taken as a 16-bit number.
int16_t ReadUnits(const char* psz) {
    while (*psz == ' ' || *psz == '\t') ++psz;
    bool bNegative = false;
    if (*psz == '+' || *psz == '-') bNegative = *psz++ == '-';
    uint16_t w = 0;
    while (*psz >= '0' && *psz <= '9') w = uint16_t(w * 10 + (*psz++ - '0'));
    return int16_t(bNegative ? uint16_t(0 - w) : w);
}

}  // namespace

LeitwerkBase::LeitwerkBase(CAPIAccess* pCAPIAccessP, uint8_t cControllerP, CAPIServices& rServices)
    : cController(cControllerP), pCAPIAccess(pCAPIAccessP) {
    if (!pCAPIAccess) {
        pCAPIAccess = new CAPIAccess(3, 1, 2, 2048, rServices);
        bOwnsAccess = 1;
    }
    bAccessValid = pCAPIAccess->bValid;
    LeitwerkBase** pp = &g_pFirstLink;
    while (*pp) pp = &(*pp)->pNext;
    *pp = this;
}

LeitwerkBase::~LeitwerkBase() {
    if (pbDestroyed) *pbDestroyed = true;
    ++g_nLinksDestroyed;
    for (LeitwerkBase** pp = &g_pFirstLink; *pp; pp = &(*pp)->pNext) {
        if (*pp == this) {
            *pp = pNext;
            break;
        }
    }
    if (bOwnsTrace) delete pFMeld;
    if (bOwnsAccess) delete pCAPIAccess;
}

LeitwerkBase* LeitwerkBase::FirstLink() {
    return g_pFirstLink;
}
uint16_t LeitwerkBase::IsGetAndDispRunning() {
    return g_bGetAndDispRunning;
}

bool LeitwerkBase::IsCAPI20() const {
    return pCAPIAccess && pCAPIAccess->IsCAPI20();
}

long LeitwerkBase::TracePLCI() const {
    return bPLCIValid ? long(int32_t(dwPLCI)) : 0L;
}

int64_t LeitwerkBase::NowMs() const {
    const MonotonicClock* pClock = pCAPIAccess ? pCAPIAccess->Services().pClock : nullptr;
    return (pClock ? *pClock : SteadyMonotonicClock::Instance()).NowMs();
}

bool LeitwerkBase::PLCIMatches(uint16_t wReceivedPLCI) const {
    return bPLCIValid && uint16_t(dwPLCI) == wReceivedPLCI;
}

// ---------------------------------------------------------------- sending

bool LeitwerkBase::Outgoing(OutgoingMessage& out, uint8_t cSubCommand) {
    if (!bAccessValid || !pCAPIAccess) return false;
    uint8_t* pWholeMsg = pCAPIAccess->GetWholeMsg();
    if (!RUFWACHT_ASSERT(pWholeMsg != 0, "LEITWERK")) return false;
    out.pWholeMsg = pWholeMsg;
    out.wApplId = pCAPIAccess->wApplId;
    out.wMsgNumber = cSubCommand == SUB_REQ ? pCAPIAccess->NextMessageNumber() : wIndMsgNumber;
    out.bCAPI20 = IsCAPI20();
    out.pFMeld = pFMeld;
    pCurrentMsg = pWholeMsg;
    return true;
}

uint8_t* LeitwerkBase::PrepareMessage(uint8_t cCommand, uint8_t cSubCommand, bool bLengthSlot) {
    OutgoingMessage out;
    if (!Outgoing(out, cSubCommand)) return nullptr;
    return capi::PrepareMessage(out, cCommand, cSubCommand, bLengthSlot);
}

uint16_t LeitwerkBase::PutSimpleMessage(uint8_t cCommand, uint8_t cSubCommand, uint32_t dwId) {
    OutgoingMessage out;
    if (!Outgoing(out, cSubCommand)) return 0;
    if (!BuildSimpleMessage(out, cCommand, cSubCommand, dwId)) return 0;
    return PutMessage(out.pWholeMsg);
}

uint16_t LeitwerkBase::PutMessage(uint8_t* pMsg) {
    if (pFMeld)
        pFMeld->Print("\n<<-%ld PutMessage( %s, %s )", TracePLCI(), pFMeld->CommandText(pMsg[4]),
                      pFMeld->SubCommandText(pMsg[5]));
    uint16_t wResult = pCAPIAccess->PutMessage(pMsg);
    if (wResult && pFMeld) pFMeld->Print("\n\n==> PutMessage( .. ): %s", pFMeld->InfoText(wResult));
    return 1;
}

uint16_t LeitwerkBase::ListenRequest(uint16_t wEAZMask, uint32_t dwServiceMask,
                                     uint32_t dwInfoMask) {
    if (!bAccessValid || bPLCIValid) return 0;
    nEinheiten = 0;
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    if (!BuildListenReq(out, cController, dwInfoMask, wEAZMask, uint16_t(dwServiceMask))) return 0;
    PutMessage(out.pWholeMsg);
    return 1;
}

uint16_t LeitwerkBase::ConnectRequest(const char* szNumber, uint8_t cSI, uint8_t cAddSI,
                                      uint8_t nEAZ, uint32_t dwInfoMask) {
    if (!bAccessValid) return 0;
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    // A number too long for the message is refused by the builder (traced).
    if (!BuildConnectReq(out, cController, dwInfoMask, cSI, cAddSI, nEAZ, szNumber)) return 0;
    if (pFMeld) pFMeld->Print("\n***  Anwahl: %s\n", szNumber ? szNumber : "");
    bAbgehend = 1;
    nEinheiten = 0;
    return PutMessage(out.pWholeMsg);
}

uint16_t LeitwerkBase::DisconnectRequest(uint8_t cCause) {
    if (pFMeld) pFMeld->Print("\n===> DisconnectRequest()");
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    if (!BuildDisconnectReq(out, uint16_t(dwPLCI), cCause)) return 0;
    return PutMessage(out.pWholeMsg);
}

uint16_t LeitwerkBase::ConnectResponse(uint8_t cReject) {
    OutgoingMessage out;
    if (!Outgoing(out, SUB_RESP)) return 0;
    if (!BuildConnectResp(out, dwPLCI, cReject)) return 0;
    return PutMessage(out.pWholeMsg);
}

uint16_t LeitwerkBase::InfoRequest(uint32_t dwInfoMask) {
    if (pFMeld) pFMeld->Print("\n===> InfoRequest()");
    OutgoingMessage out;
    if (!Outgoing(out, SUB_REQ)) return 0;
    if (!BuildInfoReq(out, uint16_t(dwPLCI), dwInfoMask)) return 0;
    return PutMessage(out.pWholeMsg);
}

void LeitwerkBase::SetTrace(MeldungsAusgabe* pFMeldP) {
    if (!RUFWACHT_ASSERT(pFMeld == 0, "LEITWERK")) return;
    if (pFMeldP) {
        pFMeld = pFMeldP;
        bOwnsTrace = 0;
    } else {
        pFMeld = new MeldungsAusgabe();
        bOwnsTrace = 1;
    }
}

// ---------------------------------------------------------------- poll

void LeitwerkBase::GetAndDisp() {
    if (!g_pFirstLink || !g_pFirstLink->pCAPIAccess || g_bGetAndDispRunning) return;
    g_bGetAndDispRunning = 1;
    LeitwerkBase* pLink = g_pFirstLink;
    while (pLink) {
        CAPIAccess* pAccess = pLink->pCAPIAccess;
        void* pvMsg = nullptr;
        if (!pAccess || !pAccess->bValid || pAccess->GetMessage(&pvMsg) != 0) {
            LeitwerkBase* p = pLink->pNext;
            while (p && p->pCAPIAccess == pAccess && !p->bAccessValid) p = p->pNext;
            pLink = p;
            continue;
        }
        uint8_t* pMsg = static_cast<uint8_t*>(pvMsg);
        // A CAPI 1.1 driver delivers inside the register buffer, a 2.0
        // driver in readable memory of its own; a message anywhere else is
        // not read, and neither is one whose length runs out of that.
        bool bInside = pAccess->IsReceivedArea(pMsg, 2);
        uint16_t nLen = 0;
        if (bInside) {
            uint16_t wLen = PeekWord(pMsg);
            if (wLen < kHeaderLen) {
                g_bGetAndDispRunning = 0;
                return;
            }
            nLen = wLen < kMaxMsgLen ? wLen : kMaxMsgLen;
            bInside = pAccess->IsReceivedArea(pMsg, nLen);
        }
        if (!bInside) {
            if (g_pFirstLink->pFMeld)
                g_pFirstLink->pFMeld->PrintText(pAccess->IsCAPI20() ? kUnreadableMessage
                                                                    : kOutsideRegisterBuffer);
        } else if (!ReceivedFieldsComplete(pMsg, nLen, pAccess->IsCAPI20()) &&
                   !TraceIncomplete(pMsg, nLen, pAccess->IsCAPI20())) {
            // A message without all its fixed fields is not acted on: read
            // as zeros, a cut CONNECT CONF would count as success and a cut
            // CONNECT IND as a call with PLCI 0.
        } else {
            uint32_t nDestroyed = g_nLinksDestroyed;
            LeitwerkBase* pTaker = nullptr;
            for (LeitwerkBase* p = pLink; p; p = p->pNext) {
                if (p->pCAPIAccess != pAccess) continue;
                uint16_t wTaken = p->ProcessMessage(pMsg, nLen);
                if (g_nLinksDestroyed != nDestroyed) break;
                if (wTaken) {
                    pTaker = p;
                    break;
                }
            }
            if (g_nLinksDestroyed == nDestroyed) {
                if (pTaker) {
                    pTaker->MessageProcessed();
                } else if (g_pFirstLink->pFMeld) {
                    MeldungsAusgabe* pF = g_pFirstLink->pFMeld;
                    pF->Print("\n-->> GetAndDisp( %s, %s ) will keiner!", pF->CommandText(pMsg[4]),
                              pF->SubCommandText(pMsg[5]));
                }
            }
            if (g_nLinksDestroyed != nDestroyed) {
                // The list changed under the hooks: this poll ends here.
                g_bGetAndDispRunning = 0;
                return;
            }
        }
        LeitwerkBase* p = pLink->pNext;
        while (p && p->pCAPIAccess == pAccess) p = p->pNext;
        pLink = p;
    }
    g_bGetAndDispRunning = 0;
}

bool LeitwerkBase::TraceIncomplete(const uint8_t* pMsg, uint16_t nLen, bool bCAPI20) {
    if (MeldungsAusgabe* pF = g_pFirstLink->pFMeld) {
        uint8_t cCommand = bCAPI20 && pMsg[4] == CMD_DATA ? CMD_INFO : pMsg[4];
        pF->Print(
            "\n\n==> GetAndDisp(): unvollst\xE4"
            "ndige Message verworfen: %s %s, %u Bytes",
            pF->CommandText(cCommand), pF->SubCommandText(pMsg[5]), unsigned(PeekWord(pMsg)));
    }
    // A DISCONNECT IND that names its PLCI still ends its call: dropped, it
    // would leave the link holding the call for ever. Its missing reason
    // reads as 0.
    return pMsg[4] == CMD_DISCONNECT && DispatchSubCommand(pMsg[5], bCAPI20) == SUB_IND &&
           nLen >= kHeaderLen + 2;
}

uint16_t LeitwerkBase::ProcessMessage(uint8_t* pMsg, uint16_t nLen) {
    if (!pMsg || nLen < kHeaderLen) return 0;
    if (nLen > kMaxMsgLen) nLen = kMaxMsgLen;
    bool bCAPI20 = IsCAPI20();
    uint8_t cSubCommand = DispatchSubCommand(pMsg[5], bCAPI20);
    uint8_t cCommand = AdaptReceivedCommand(pMsg, nLen, bCAPI20);
    if (cSubCommand == SUB_IND) wIndMsgNumber = PeekWord(pMsg + 6);

    bool bGone = false;
    bool* pbSaved = pbDestroyed;
    pbDestroyed = &bGone;
    int nResult = Dispatch(cCommand, cSubCommand, pMsg, nLen);
    if (bGone) return nResult != 0;
    pbDestroyed = pbSaved;

    if (nResult == kUnexpected) {
        if (pFMeld)
            pFMeld->Print("\n\n===> Fehler: unbekannte Message( %s, %s )",
                          pFMeld->CommandText(pMsg[4]), pFMeld->SubCommandText(pMsg[5]));
        return 1;
    }
    if (nResult == 0) return 0;
    if (bPLCIValid) nLastNewsMs = NowMs();
    if (pFMeld)
        pFMeld->Print("\n%ld->> ProcessMessage( %s, %s )", TracePLCI(),
                      pFMeld->CommandText(pMsg[4]), pFMeld->SubCommandText(pMsg[5]));
    return uint16_t(nResult);
}

int LeitwerkBase::Dispatch(uint8_t cCommand, uint8_t cSubCommand, uint8_t* pMsg, uint16_t nLen) {
    const bool bInd = cSubCommand == SUB_IND;
    const bool bConf = cSubCommand == SUB_CONF;
    switch (cCommand) {
        case CMD_RESET_B3:
            if (bInd) return HandleResetB3Ind(pMsg, nLen);
            return bConf ? 0 : kUnexpected;
        case CMD_CONNECT:
            if (bInd) return HandleConnectInd(pMsg, nLen);
            if (bConf) return HandleConnectConf(pMsg, nLen);
            return kUnexpected;
        case CMD_CONNECT_ACTIVE:
            if (bInd) return HandleConnectActiveInd(pMsg, nLen);
            return kUnexpected;
        case CMD_DISCONNECT:
            if (bInd) return HandleDisconnectInd(pMsg, nLen);
            if (bConf) return HandleDisconnectConf(pMsg, nLen);
            return kUnexpected;
        case CMD_LISTEN:
            if (bConf) return HandleListenConf(pMsg, nLen);
            return kUnexpected;
        case CMD_INFO:
            if (bInd) return HandleInfoInd(pMsg, nLen);
            if (bConf) return HandleInfoConf(pMsg, nLen);
            return kUnexpected;
        case CMD_DATA:
            if (bInd) return HandleDataInd(pMsg, nLen);
            return bConf ? 0 : kUnexpected;
        case CMD_SELECT_B2_PROTOCOL:
            if (bConf) return HandleSelectB2ProtocolConf(pMsg, nLen);
            return kUnexpected;
        case CMD_SELECT_B3_PROTOCOL:
            if (bConf) return HandleSelectB3ProtocolConf(pMsg, nLen);
            return kUnexpected;
        case CMD_LISTEN_B3:
            if (bConf) return HandleListenB3Conf(pMsg, nLen);
            return kUnexpected;
        case CMD_CONNECT_B3:
            if (bInd) return HandleConnectB3Ind(pMsg, nLen);
            if (bConf) return HandleConnectB3Conf(pMsg, nLen);
            return kUnexpected;
        case CMD_CONNECT_B3_ACTIVE:
            if (bInd) return HandleConnectB3ActiveInd(pMsg, nLen);
            return kUnexpected;
        case CMD_DISCONNECT_B3:
            if (bInd) return HandleDisconnectB3Ind(pMsg, nLen);
            if (bConf) return HandleDisconnectB3Conf(pMsg, nLen);
            return kUnexpected;
        case CMD_DATA_B3:
            if (bInd) return HandleDataB3Ind(pMsg, nLen);
            if (bConf) return HandleDataB3Conf(pMsg, nLen);
            return kUnexpected;
        case CMD_GET_PARAMS:
        case CMD_CONNECT_INFO:
        case CMD_GET_B3_PARAMS:
        case CMD_HANDSET:
        case CMD_MANUFACTURER:
            return 0;
        default:
            return kUnexpected;
    }
}

// ---------------------------------------------------------------- D channel

uint16_t LeitwerkBase::HandleConnectConf(uint8_t* pMsg, uint16_t nLen) {
    if (bPLCIValid) return 0;
    IdInfoParams conf = ReadIdInfo(pMsg, nLen);
    wInfo = conf.wInfo;
    if (wInfo == 0) {
        dwPLCI = conf.wId;
        bPLCIValid = 1;
    } else if (pFMeld) {
        pFMeld->Print("\n\n==> HandleConnectConf(): %s", pFMeld->InfoText(wInfo));
    }
    return 1;
}

uint16_t LeitwerkBase::HandleConnectInd(uint8_t* pMsg, uint16_t nLen) {
    bool bCAPI20 = IsCAPI20();
    ConnectIndParams ind = ReadConnectInd(pMsg, nLen, bCAPI20);
    if (!bCAPI20 && ind.cController != cController) return 0;
    if (bPLCIValid) {
        // A call that has had no message for longer than a call can ring
        // has ended unseen (its DISCONNECT IND was lost): the link lets go
        // of it and takes the new one.
        const int64_t nStaleMs = pCAPIAccess ? pCAPIAccess->Services().nStaleCallMs : 0;
        if (!pCAPIAccess || NowMs() - nLastNewsMs < nStaleMs) return 0;
        if (pFMeld)
            pFMeld->Print(
                "\n\n==> HandleConnectInd(): Verbindung %ld zu lange ohne Nachricht, aufgegeben",
                TracePLCI());
        bPLCIValid = 0;
    }
    dwPLCI = ind.dwPLCI;
    bPLCIValid = 1;
    bool* pbGone = pbDestroyed;
    uint16_t wAnswer =
        AnkommenderRuf(ind.cSI, ind.cAddSI, char(ind.cEAZ), ind.szDigits, ind.szTypeText);
    if (LinkGone(pbGone)) return 1;
    if (wAnswer == 0) {
        bAbgehend = 0;
        wConnectIndMsgNumber = wIndMsgNumber;
        SelectB2ProtocolRequest();
    } else if (wAnswer != kRufIgnorieren) {
        ConnectResponse(uint8_t(wAnswer));
    }
    return 1;
}

uint16_t LeitwerkBase::HandleConnectActiveInd(uint8_t* pMsg, uint16_t nLen) {
    ConnectActiveIndParams ind = ReadConnectActiveInd(pMsg, nLen);
    if (!PLCIMatches(ind.wPLCI)) return 0;
    PutSimpleMessage(CMD_CONNECT_ACTIVE, SUB_RESP, dwPLCI);
    if (bAbgehend) {
        bool* pbGone = pbDestroyed;
        uint16_t wCause = VerbindungAktiv(ind.szDigits, ind.szTypeText);
        if (LinkGone(pbGone)) return 1;
        if (wCause)
            DisconnectRequest(uint8_t(wCause));
        else
            SelectB2ProtocolRequest();
    }
    return 1;
}

uint16_t LeitwerkBase::HandleDisconnectConf(uint8_t* pMsg, uint16_t nLen) {
    IdInfoParams conf = ReadIdInfo(pMsg, nLen);
    if (!PLCIMatches(conf.wId)) return 0;
    wInfo = conf.wInfo;
    if (wInfo && pFMeld)
        pFMeld->Print("\n\n==> HandleDisconnectConf(): %s", pFMeld->InfoText(wInfo));
    return 1;
}

uint16_t LeitwerkBase::HandleDisconnectInd(uint8_t* pMsg, uint16_t nLen) {
    IdInfoParams ind = ReadIdInfo(pMsg, nLen);
    if (!PLCIMatches(ind.wId)) return 0;
    PutSimpleMessage(CMD_DISCONNECT, SUB_RESP, dwPLCI);
    bPLCIValid = 0;
    VerbindungWurdeBeendet(ind.wInfo);
    return 1;
}

uint16_t LeitwerkBase::HandleListenConf(uint8_t* pMsg, uint16_t nLen) {
    if (bPLCIValid) return 0;
    ListenConfParams conf = ReadListenConf(pMsg, nLen, IsCAPI20());
    if (conf.dwController != cController) return 0;
    wInfo = conf.wInfo;
    if (wInfo) {
        bool* pbGone = pbDestroyed;
        ListenFailed(wInfo);
        if (LinkGone(pbGone)) return 1;
        if (pFMeld) pFMeld->Print("\n\n==> HandleListenConf(): %s", pFMeld->InfoText(wInfo));
    }
    return 1;
}

uint16_t LeitwerkBase::HandleInfoConf(uint8_t* pMsg, uint16_t nLen) {
    IdInfoParams conf = ReadIdInfo(pMsg, nLen);
    if (!PLCIMatches(conf.wId)) return 0;
    wInfo = conf.wInfo;
    if (wInfo && pFMeld) pFMeld->Print("\n\n==> HandleInfoConf(): %s", pFMeld->InfoText(wInfo));
    return 1;
}

uint16_t LeitwerkBase::HandleInfoInd(uint8_t* pMsg, uint16_t nLen) {
    InfoIndParams ind = ReadInfoInd(pMsg, nLen);
    if (!PLCIMatches(ind.wPLCI)) return 0;
    PutSimpleMessage(CMD_INFO, SUB_RESP, dwPLCI);
    BKanalInfoMeldung(ind.wInfoNumber, ind.element);
    return 1;
}

uint16_t LeitwerkBase::HandleDataInd(uint8_t* pMsg, uint16_t nLen) {
    DataIndParams ind = ReadDataInd(pMsg, nLen);
    if (!PLCIMatches(ind.wPLCI)) return 0;
    PutSimpleMessage(CMD_DATA, SUB_RESP, dwPLCI);
    DataIndication(ind.pData, ind.nDataLen);
    return 1;
}

// ---------------------------------------------------------------- hooks

void LeitwerkBase::BKanalInfoMeldung(uint16_t wInfoNumber, const CodingStruct& element) {
    // The element is read only as far as it lies in the message.
    const uint8_t* pContent = element.pData;
    uint16_t nContent = element.nAvail;
    if (nContent == 0 || !pContent) {
        if (pFMeld) pFMeld->Print("\n\n==> BKanalInfoMeldung: Leer!");
        return;
    }
    switch (wInfoNumber) {
        case 0x0602: {
            char szUnits[20];
            uint16_t n = uint16_t(nContent - 1);
            if (n > 19) n = 19;
            if (n) std::memcpy(szUnits, pContent + 1, n);
            szUnits[n] = 0;
            int16_t nUnits = ReadUnits(szUnits);
            bool* pbGone = pbDestroyed;
            if (nUnits != nEinheiten) InfoEinheiten(nUnits);
            if (LinkGone(pbGone)) return;
            nEinheiten = nUnits;
            return;
        }
        case 0x0603: {
            char szText[40];
            uint16_t n = nContent > 39 ? 39 : nContent;
            std::memcpy(szText, pContent, n);
            szText[n] = 0;
            InfoDatumUhrzeit(szText);
            return;
        }
        case 0x0008:
            InfoGrund(pContent[0]);
            return;
        case 0x0607:
            InfoCaller(pContent[0]);
            return;
        default:
            break;
    }
    if (!pFMeld) return;
    switch (wInfoNumber) {
        case 0x0018:
            pFMeld->Print("\n***  Info: CallState = ");
            break;
        case 0x0024:
            pFMeld->Print("\n***  Info: Display = ");
            break;
        case 0x007E:
            pFMeld->Print("\n***  Info: UserUser = ");
            break;
        default:
            pFMeld->Print("\n***  Info: Unknown %0X = ", unsigned(wInfoNumber));
            break;
    }
    for (uint16_t i = 0; i < nContent; ++i) pFMeld->Print("%0X ", unsigned(pContent[i]));
    pFMeld->Print("\n");
}

void LeitwerkBase::ListenFailed(uint16_t) {}

uint16_t LeitwerkBase::AnkommenderRuf(uint8_t cSI, uint8_t cAddSI, char cEAZ, const char* szRufNr,
                                      const char* szInfo) {
    if (pFMeld) {
        pFMeld->Print("\n***  Ankommender Ruf: SI: %0X, Add-SI: %0X, Source-EAZ: %c\n",
                      unsigned(cSI), unsigned(cAddSI), cEAZ);
        pFMeld->Print("     Tel-Nr: %s, Info: %s\n", szRufNr, szInfo);
    }
    return 0;
}

uint16_t LeitwerkBase::VerbindungAktiv(const char*, const char*) {
    return 0;
}

void LeitwerkBase::VerbindungWurdeBeendet(uint16_t wReason) {
    if (pFMeld)
        pFMeld->Print("\n\n*%ld* VerbindungWurdeBeendet( %0X ): %s", long(int32_t(dwPLCI)),
                      unsigned(wReason), pFMeld->InfoText(wReason));
}

void LeitwerkBase::InfoEinheiten(int16_t nEinheitenP) {
    if (pFMeld) pFMeld->Print("\n***  Info: Einheiten: %d\n", int(nEinheitenP));
}

void LeitwerkBase::InfoGrund(uint8_t cCause) {
    if (pFMeld) pFMeld->Print("\n***  Info: Grund: %s\n", pFMeld->CauseText(cCause));
}

void LeitwerkBase::InfoDatumUhrzeit(const char* szText) {
    if (pFMeld) pFMeld->Print("\n***  Info: Datum/Uhrzeit = %s\n", szText);
}

void LeitwerkBase::InfoCaller(uint8_t cValue) {
    if (pFMeld) pFMeld->Print("\n***  Info: Caller = %0X\n", unsigned(cValue));
}

void LeitwerkBase::DataIndication(const uint8_t*, uint16_t) {}

void LeitwerkBase::MessageProcessed() {}

}  // namespace capi
