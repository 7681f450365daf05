// SPDX-License-Identifier: GPL-3.0-or-later
// The data block list: splitting on append, taking from the front or by tag.
#include "capi/datablock_list.h"

#include <cstdlib>
#include <cstring>

#include "util/contract.h"

namespace capi {

DatablockList::DatablockList(uint16_t wMaxBlockLenP) : wMaxBlockLen(wMaxBlockLenP) {}

DatablockList::~DatablockList() {
    Clear();
}

DatablockNode* DatablockList::NewNode(const uint8_t* pData, uint16_t nLength, uint16_t wTag) {
    DatablockNode* pstDataNode =
        static_cast<DatablockNode*>(std::malloc(sizeof(DatablockNode) + nLength));
    if (!RUFWACHT_ASSERT(pstDataNode != 0, "LEITWERK")) return nullptr;
    pstDataNode->wLength = nLength;
    pstDataNode->wTag = wTag;
    pstDataNode->pNext = nullptr;
    if (nLength) std::memcpy(pstDataNode->Data(), pData, nLength);
    return pstDataNode;
}

uint16_t DatablockList::Append(const void* pData, uint16_t nLength, uint16_t wTag) {
    const uint8_t* p = static_cast<const uint8_t*>(pData);
    uint16_t nRest = nLength ? nLength : wMaxBlockLen;
    DatablockNode** ppEnd = &pHead;
    while (*ppEnd) ppEnd = &(*ppEnd)->pNext;
    while (nRest > 0) {
        uint16_t nBlock = (wMaxBlockLen == 0xFFFF || wMaxBlockLen >= nRest) ? nRest : wMaxBlockLen;
        if (nBlock == 0) break;  // a block size of 0 splits nothing off
        DatablockNode* pNode = NewNode(p, nBlock, wTag);
        if (!pNode) break;
        *ppEnd = pNode;
        ppEnd = &pNode->pNext;
        ++nCount;
        p += nBlock;
        nRest = uint16_t(nRest - nBlock);
    }
    return 1;
}

uint16_t DatablockList::PopFront(void* pDest, uint16_t* pnLength, uint16_t wDestSize) {
    DatablockNode* pNode = pHead;
    if (!pNode) return 0;
    uint16_t nCopy = pNode->wLength < wDestSize ? pNode->wLength : wDestSize;
    if (nCopy) std::memcpy(pDest, pNode->Data(), nCopy);
    if (pnLength) *pnLength = nCopy;
    pHead = pNode->pNext;
    std::free(pNode);
    --nCount;
    return 1;
}

uint16_t DatablockList::PushFront(const void* pData, uint16_t nLength, uint16_t wTag) {
    DatablockNode* pNode = NewNode(static_cast<const uint8_t*>(pData), nLength, wTag);
    if (!pNode) return 0;
    pNode->pNext = pHead;
    pHead = pNode;
    ++nCount;
    return 1;
}

uint16_t DatablockList::RemoveByTag(uint16_t wTag, void* pDest, uint16_t wDestSize) {
    for (DatablockNode** pp = &pHead; *pp; pp = &(*pp)->pNext) {
        DatablockNode* pNode = *pp;
        if (pNode->wTag != wTag) continue;
        uint16_t nCopy = pNode->wLength < wDestSize ? pNode->wLength : wDestSize;
        if (nCopy) std::memcpy(pDest, pNode->Data(), nCopy);
        *pp = pNode->pNext;
        std::free(pNode);
        --nCount;
        return 1;
    }
    return 0;
}

void DatablockList::Clear() {
    while (pHead) {
        DatablockNode* pNext = pHead->pNext;
        std::free(pHead);
        pHead = pNext;
    }
    nCount = 0;
}

}  // namespace capi
