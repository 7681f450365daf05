// SPDX-License-Identifier: GPL-3.0-or-later
// Low memory from an anonymous mapping whose addresses fit in 32 bits.
#include "platform/api/posix_low_arena.h"

#include <sys/mman.h>

#include <cstring>

namespace {

constexpr size_t kAlign = 16;
constexpr size_t kPage = 4096;

// Rounds up to a multiple of nTo: 180 to 16 gives 195 / 16 = 12, times 16 = 192.
size_t RoundUp(size_t n, size_t nTo) {
    return (n + nTo - 1) / nTo * nTo;
}

}  // namespace

// Whole pages, so GetCapacity can exceed the size asked for. Zero stays zero, and Map then
// refuses.
PosixLowArena::PosixLowArena(size_t nCapacityP) : nCapacity(RoundUp(nCapacityP, kPage)) {}

PosixLowArena::~PosixLowArena() {
    if (pBase) ::munmap(pBase, nCapacity);
}

// Runs at the first Alloc. A failure is remembered, so later calls return at once without asking
// the system again.
bool PosixLowArena::Map() {
    if (pBase) return true;
    if (bMapFailed || nCapacity == 0) return false;
    void* p = MAP_FAILED;
#if defined(__x86_64__) && defined(MAP_32BIT)
    p = ::mmap(nullptr, nCapacity, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_32BIT, -1, 0);
#endif
    if (p == MAP_FAILED) {
        // Elsewhere: ask for a place low in the address space and check it.
        p = ::mmap(reinterpret_cast<void*>(uintptr_t(0x10000000)), nCapacity,
                   PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        // The address is only a hint the kernel may ignore, so the last byte is checked; a mapping
        // ending exactly at 4 GB still fits.
        if (p != MAP_FAILED && uintptr_t(p) + nCapacity - 1 > 0xFFFFFFFFu) {
            ::munmap(p, nCapacity);
            p = MAP_FAILED;
        }
    }
    if (p == MAP_FAILED) {
        bMapFailed = true;
        return false;
    }
    pBase = static_cast<uint8_t*>(p);
    aFree[0] = nCapacity;
    return true;
}

void* PosixLowArena::Alloc(size_t nBytes) {
    if (!Map()) return nullptr;
    size_t nSize = RoundUp(nBytes ? nBytes : 1, kAlign);
    // A size close to the maximum wraps around in RoundUp and comes out smaller than asked.
    if (nSize < nBytes) return nullptr;
    for (auto it = aFree.begin(); it != aFree.end(); ++it) {
        if (it->second < nSize) continue;
        size_t nOffset = it->first;
        size_t nRest = it->second - nSize;
        aFree.erase(it);
        // The rest stays free behind the block: 192 taken from a run of 4096 at 0 leaves 3904 at
        // 192.
        if (nRest) aFree[nOffset + nSize] = nRest;
        aUsed[nOffset] = nSize;
        nUsed += nSize;
        std::memset(pBase + nOffset, 0, nSize);
        return pBase + nOffset;
    }
    return nullptr;
}

void PosixLowArena::Free(void* pBlock) {
    if (!pBlock || !pBase) return;
    uint8_t* p = static_cast<uint8_t*>(pBlock);
    if (p < pBase || p >= pBase + nCapacity) return;
    // Only the exact start of a live block is found; an inner address or a block already freed is
    // ignored.
    auto itUsed = aUsed.find(size_t(p - pBase));
    if (itUsed == aUsed.end()) return;
    size_t nOffset = itUsed->first;
    size_t nSize = itUsed->second;
    aUsed.erase(itUsed);
    nUsed -= nSize;
    // Join with the free runs on either side.
    auto itNext = aFree.lower_bound(nOffset);
    // Joining at every Free keeps free runs from ever touching. With 1024-byte blocks, freeing
    // offset 2048 between free runs at 1024 and 3072 first grows to 2048 bytes, then extends the
    // run at 1024 to 3072.
    if (itNext != aFree.end() && itNext->first == nOffset + nSize) {
        nSize += itNext->second;
        itNext = aFree.erase(itNext);
    }
    if (itNext != aFree.begin()) {
        auto itPrev = std::prev(itNext);
        if (itPrev->first + itPrev->second == nOffset) {
            itPrev->second += nSize;
            return;
        }
    }
    aFree[nOffset] = nSize;
}
