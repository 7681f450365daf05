// SPDX-License-Identifier: GPL-3.0-or-later
// DatablockList: a singly linked list of data blocks, each tagged, used for
// the data waiting to be sent, the data received and the unconfirmed DATA_B3
// blocks of a link.
#pragma once

#include <cstdint>

namespace capi {

// One node: its length, its tag, the next node, then wLength data bytes.
struct DatablockNode {
    uint16_t wLength;
    uint16_t wTag;
    DatablockNode* pNext;

    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};

class DatablockList {
public:
    // Data appended is split into blocks of at most wMaxBlockLen bytes;
    // 0xFFFF means no splitting.
    explicit DatablockList(uint16_t wMaxBlockLen);
    ~DatablockList();
    DatablockList(const DatablockList&) = delete;
    DatablockList& operator=(const DatablockList&) = delete;

    // Appends nLength bytes (0 means wMaxBlockLen) as blocks with the tag.
    // Returns 1.
    uint16_t Append(const void* pData, uint16_t nLength, uint16_t wTag);
    // Moves the first block into pDest (at most wDestSize bytes of it) and
    // sets *pnLength; 0 when the list is empty.
    uint16_t PopFront(void* pDest, uint16_t* pnLength, uint16_t wDestSize = 0xFFFF);
    // Puts one block back in front (a block that could not be sent).
    uint16_t PushFront(const void* pData, uint16_t nLength, uint16_t wTag);
    // Moves the first block with the tag into pDest (at most wDestSize
    // bytes); 0 when no block has the tag.
    uint16_t RemoveByTag(uint16_t wTag, void* pDest, uint16_t wDestSize = 0xFFFF);
    void Clear();

    uint16_t wMaxBlockLen;
    int16_t nCount = 0;
    DatablockNode* pHead = nullptr;

private:
    DatablockNode* NewNode(const uint8_t* pData, uint16_t nLength, uint16_t wTag);
};

}  // namespace capi
