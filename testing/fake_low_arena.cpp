// SPDX-License-Identifier: GPL-3.0-or-later
// The counting low-memory arena of the tests.
#include "testing/fake_low_arena.h"

// Counts and tracks in aLive only the blocks arena grants.
void* FakeLowArena::Alloc(size_t nBytes) {
    ++nSinceFailSet;
    // After FailFrom(2) one call passes and later ones return null.
    if (nFailAt && nSinceFailSet >= nFailAt) return nullptr;
    void* p = arena.Alloc(nBytes);
    if (p) {
        ++nAllocs;
        aLive.insert(p);
    }
    return p;
}

void FakeLowArena::Free(void* pBlock) {
    if (!pBlock) return;
    ++nFrees;
    aLive.erase(pBlock);
    arena.Free(pBlock);
}
