// SPDX-License-Identifier: GPL-3.0-or-later
// The record pool on the arrays' heap.
#include "monitor/entry_pool.h"

#include <cstring>

#include "util/dyna_heap.h"

void* EntryPool::TakeSlow() {
    if (pReturned) {
        void* p = pReturned;
        std::memcpy(&pReturned, p, sizeof pReturned);
        return p;
    }
    if (nFree == 0) {
        // Blocks double from 64 records up to 16,384, so small directories
        // stay small and large ones take few blocks.
        const size_t nAnzahl = aBlocks.size() < 8 ? size_t(64) << aBlocks.size() : 16384;
        aBlocks.reserve(aBlocks.size() + 1);
        void* pBlock = DynaAlloc(nAnzahl * nSize);
        if (!pBlock) return nullptr;
        aBlocks.push_back(pBlock);
        pFree = static_cast<char*>(pBlock);
        nFree = nAnzahl;
    }
    void* p = pFree;
    pFree += nSize;
    --nFree;
    return p;
}

void EntryPool::GiveBack(void* pRecord) {
    if (!pRecord) return;
    std::memcpy(pRecord, &pReturned, sizeof pReturned);
    pReturned = pRecord;
}

void EntryPool::Clear() {
    for (void* p : aBlocks) DynaFree(p);
    aBlocks.clear();
    pFree = nullptr;
    nFree = 0;
    pReturned = nullptr;
}
