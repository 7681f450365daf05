// SPDX-License-Identifier: GPL-3.0-or-later
// The low-memory arena on one anonymous mapping below 4 GB (x86-64:
// MAP_32BIT), reserved when first used, with a first-fit block list kept
// outside the mapping (a driver writing into its buffers cannot spoil it).
#pragma once

#include <map>

#include "platform/api/low_arena.h"

class PosixLowArena : public LowArena {
public:
    explicit PosixLowArena(size_t nCapacity = 1024 * 1024);
    ~PosixLowArena() override;
    PosixLowArena(const PosixLowArena&) = delete;
    PosixLowArena& operator=(const PosixLowArena&) = delete;

    void* Alloc(size_t nBytes) override;
    void Free(void* pBlock) override;

    size_t GetCapacity() const { return nCapacity; }
    size_t GetUsed() const { return nUsed; }

private:
    bool Map();

    size_t nCapacity;
    size_t nUsed = 0;
    uint8_t* pBase = nullptr;
    bool bMapFailed = false;
    std::map<size_t, size_t> aFree;  // offset -> size of each free run
    std::map<size_t, size_t> aUsed;  // offset -> size of each block handed out
};
