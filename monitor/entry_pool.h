// SPDX-License-Identifier: GPL-3.0-or-later
// Room for fixed-size records, taken from the arrays' heap in blocks: a
// directory of many entries then costs one allocation per block instead of
// one per entry, and no heap header per record. Records given back are used
// again; everything goes back to the heap at once with Clear.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class EntryPool {
public:
    explicit EntryPool(size_t nSizeP) : nSize(nSizeP < sizeof(void*) ? sizeof(void*) : nSizeP) {}
    ~EntryPool() { Clear(); }

    EntryPool(const EntryPool&) = delete;
    EntryPool& operator=(const EntryPool&) = delete;

    // Room for one record (its bytes undefined), or nullptr when the heap
    // has no block left.
    void* Take() {
        if (pReturned || nFree == 0) return TakeSlow();
        void* p = pFree;
        pFree += nSize;
        --nFree;
        return p;
    }
    // Takes back a record this pool gave out.
    void GiveBack(void* pRecord);
    // Frees every block; no record given out may be used afterwards.
    void Clear();
    // Exchanges the blocks and records of two pools of one record size.
    void Swap(EntryPool& other) {
        std::swap(nSize, other.nSize);
        aBlocks.swap(other.aBlocks);
        std::swap(pFree, other.pFree);
        std::swap(nFree, other.nFree);
        std::swap(pReturned, other.pReturned);
    }

private:
    void* TakeSlow();

    size_t nSize;
    std::vector<void*> aBlocks;
    char* pFree = nullptr;      // the rest of the newest block
    size_t nFree = 0;           // records left there
    void* pReturned = nullptr;  // records given back, each holding the next
};
