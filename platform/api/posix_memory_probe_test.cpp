// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the memory probe on real mappings: a readable page next to one
// that may not be read, ranges inside, across and outside, both ways of
// asking.
#include "platform/api/posix_memory_probe.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

TEST(PosixMemoryProbe, ReadableRangesOnly) {
    const size_t nPage = size_t(sysconf(_SC_PAGESIZE));
    void* pv = mmap(nullptr, 2 * nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pv, MAP_FAILED);
    uint8_t* p = static_cast<uint8_t*>(pv);
    ASSERT_EQ(mprotect(p + nPage, nPage, PROT_NONE), 0);
    for (bool bPipeOnly : {false, true}) {
        PosixMemoryProbe probe(bPipeOnly);
        EXPECT_TRUE(probe.IsReadable(p, nPage)) << bPipeOnly;
        EXPECT_TRUE(probe.IsReadable(p + nPage - 180, 180)) << bPipeOnly;
        EXPECT_TRUE(probe.IsReadable(p + nPage, 0)) << bPipeOnly;
        EXPECT_FALSE(probe.IsReadable(p + nPage - 179, 180)) << "runs into the next page";
        EXPECT_FALSE(probe.IsReadable(p + nPage, 2)) << bPipeOnly;
        EXPECT_FALSE(probe.IsReadable(nullptr, 0)) << bPipeOnly;
        EXPECT_FALSE(probe.IsReadable(reinterpret_cast<void*>(uintptr_t(0x10)), 8)) << bPipeOnly;
        EXPECT_FALSE(probe.IsReadable(p, SIZE_MAX)) << bPipeOnly;
    }
    munmap(p, 2 * nPage);
}

}  // namespace
