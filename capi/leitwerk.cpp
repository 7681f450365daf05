// SPDX-License-Identifier: GPL-3.0-or-later
// The link's send and receive lists and its sending loop.
#include "capi/leitwerk.h"

#include <cstring>

#include "capi/capi_access.h"
#include "util/contract.h"

namespace capi {

Leitwerk::Leitwerk(CAPIAccess* pCAPIAccessP, uint8_t cB3ProtocolP, uint8_t cControllerP,
                   CAPIServices& rServices)
    : LeitwerkLevel3(pCAPIAccessP, cB3ProtocolP, cControllerP, rServices) {
    pReceiveList = new DatablockList(wDataLength);
    pSendList = new DatablockList(wDataLength);
}

Leitwerk::~Leitwerk() {
    if (bNCCIValid) DisconnectB3Request();
    delete pReceiveList;
    delete pSendList;
}

uint16_t Leitwerk::SendData(const void* pData, uint16_t nLength) {
    if (nLength == 0) nLength = uint16_t(std::strlen(static_cast<const char*>(pData)) + 1);
    pSendList->Append(pData, nLength, 0xFFFF);
    while (!IsSendWindowFull() && SendNextBlock()) {
    }
    return 1;
}

void Leitwerk::RecreateDataLists() {
    delete pReceiveList;
    delete pSendList;
    pReceiveList = new DatablockList(wDataLength);
    pSendList = new DatablockList(wDataLength);
}

uint16_t Leitwerk::SendNextBlock() {
    if (pSendList->nCount == 0) {
        AllDataSent();
        return 0;
    }
    void* pDataBuffer = pCAPIAccess->AllocDataBuffer();
    if (!RUFWACHT_ASSERT(pDataBuffer != 0, "LEITWERK")) return 0;
    uint16_t nLen = 0;
    uint16_t wTag = pSendList->pHead ? pSendList->pHead->wTag : 0xFFFF;
    if (!pSendList->PopFront(pDataBuffer, &nLen, uint16_t(pCAPIAccess->GetMaxLenB3Data()))) {
        pCAPIAccess->FreeDataBuffer(pDataBuffer);
        return 0;
    }
    uint16_t wSent = DataB3Request(pDataBuffer, nLen);
    if (!wSent) {
        // Not sent (no B3 connection): the block goes back to the front of
        // the queue instead of being lost.
        pSendList->PushFront(pDataBuffer, nLen, wTag);
        pCAPIAccess->FreeDataBuffer(pDataBuffer);
        return 0;
    }
    return wSent;
}

void Leitwerk::DataReceived(const uint8_t* pData, uint16_t nLength) {
    // An empty block adds nothing (a length of 0 would mean a whole block to
    // the list).
    if (nLength == 0) return;
    pReceiveList->Append(pData, nLength, 0xFFFF);
}

}  // namespace capi
