// SPDX-License-Identifier: GPL-3.0-or-later
// The low arena: addresses that fit far pointers, reuse of returned blocks,
// exhaustion, and the fake's failures on request.
#include "platform/api/posix_low_arena.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/fake_low_arena.h"

TEST(PosixLowArena, BlocksFitFarPointersAndAreZeroed) {
    PosixLowArena arena(64 * 1024);
    auto* p = static_cast<uint8_t*>(arena.Alloc(180));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(FitsFarPointer(p + 179));
    EXPECT_EQ(PointerOfFar(FarPointerOf(p)), p);
    for (int i = 0; i < 180; ++i) ASSERT_EQ(p[i], 0);
    p[0] = 0x55;
    arena.Free(p);
    auto* q = static_cast<uint8_t*>(arena.Alloc(180));
    EXPECT_EQ(q, p);  // first fit takes the returned block again
    EXPECT_EQ(q[0], 0);
}

TEST(PosixLowArena, ExhaustionAndJoiningOfFreedRuns) {
    PosixLowArena arena(4096);
    std::vector<void*> aBlocks;
    for (int i = 0; i < 4; ++i) aBlocks.push_back(arena.Alloc(1024));
    for (void* p : aBlocks) ASSERT_NE(p, nullptr);
    EXPECT_EQ(arena.Alloc(1), nullptr);
    // Freed in an order that needs joining on both sides.
    arena.Free(aBlocks[1]);
    arena.Free(aBlocks[3]);
    arena.Free(aBlocks[2]);
    EXPECT_EQ(arena.Alloc(3072), aBlocks[1]);
    arena.Free(aBlocks[0]);
    arena.Free(aBlocks[1]);
    EXPECT_EQ(arena.GetUsed(), 0u);
    EXPECT_NE(arena.Alloc(4096), nullptr);
    arena.Free(nullptr);
    int nOutside = 0;
    arena.Free(&nOutside);  // not the arena's: ignored
}

TEST(FakeLowArena, FailsFromTheChosenAllocation) {
    FakeLowArena arena;
    arena.FailFrom(2);
    void* p = arena.Alloc(10);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(arena.Alloc(10), nullptr);
    EXPECT_EQ(arena.Alloc(10), nullptr);
    arena.FailFrom(0);
    EXPECT_NE(arena.Alloc(10), nullptr);
    EXPECT_EQ(arena.nAllocs, 2);
    arena.Free(p);
    EXPECT_EQ(arena.aLive.size(), 1u);
}
