// SPDX-License-Identifier: GPL-3.0-or-later
// A low-memory arena for tests: real low memory (so far pointers work), a
// count of what is handed out, and failures on request.
#pragma once

#include <set>

#include "platform/api/posix_low_arena.h"

class FakeLowArena : public LowArena {
public:
    explicit FakeLowArena(size_t nCapacity = 256 * 1024) : arena(nCapacity) {}

    void* Alloc(size_t nBytes) override;
    void Free(void* pBlock) override;

    // Allocation number nFailAt (1 = the next one) and every one after it
    // fail while nFailAt is not 0; counted from the moment it is set.
    void FailFrom(int nFailAtP) {
        nFailAt = nFailAtP;
        nSinceFailSet = 0;
    }

    int nAllocs = 0;  // successful allocations
    int nFrees = 0;
    std::set<void*> aLive;  // blocks handed out and not returned

private:
    PosixLowArena arena;
    int nFailAt = 0;
    int nSinceFailSet = 0;
};
