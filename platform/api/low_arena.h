// SPDX-License-Identifier: GPL-3.0-or-later
// The low-memory arena: memory whose addresses fit in 32 bits, so that a
// 32-bit far pointer inside a CAPI message can carry a buffer's address
// (the stand-in for GlobalDosAlloc, memory below 1 MB).
#pragma once

#include <cstddef>
#include <cstdint>

class LowArena {
public:
    virtual ~LowArena() = default;

    // A zero-filled block of nBytes whose address fits in 32 bits, or null
    // when the arena is exhausted.
    virtual void* Alloc(size_t nBytes) = 0;
    // Returns a block from Alloc; null is ignored.
    virtual void Free(void* pBlock) = 0;
};

// A buffer's address as a far pointer in a message: its flat address, which
// fits in 32 bits for arena blocks (FitsFarPointer).
inline bool FitsFarPointer(const void* p) {
    return uintptr_t(p) <= 0xFFFFFFFFu;
}
inline uint32_t FarPointerOf(const void* p) {
    return uint32_t(uintptr_t(p));
}
inline uint8_t* PointerOfFar(uint32_t dwFar) {
    return reinterpret_cast<uint8_t*>(uintptr_t(dwFar));
}
