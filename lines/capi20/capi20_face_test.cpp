// SPDX-License-Identifier: GPL-3.0-or-later
// The libcapi20 line's CAPI face with a registration of a small queue:
// messages delivered faster than the program fetches wait and arrive in
// order, a data block is placed as its DATA_B3 IND enters the queue, and
// the backlog's bound.
#include "lines/capi20/capi20_face.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using lines::Capi20Face;

// A message of the header only, told apart by its message number.
std::vector<uint8_t> Indication(uint16_t wMsgNr) {
    return {8, 0, 0, 0, 0x02, 0x02, uint8_t(wMsgNr), uint8_t(wMsgNr >> 8)};
}

// DATA_B3 IND of NCCI 1 with a block of nLen bytes (the pointer is set by
// the face).
std::vector<uint8_t> DataInd(uint16_t wMsgNr, uint16_t nLen) {
    return {19, 0, 0, 0, 0x86, 0x02, uint8_t(wMsgNr), 0, 1, 0, uint8_t(nLen), 0, 0,
            0,  0, 0, 0, 0,    0};
}

int g_nSignals = 0;
void CountSignal() {
    ++g_nSignals;
}

uint16_t Word(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// A register buffer in the low 4 GiB, where the 32-bit data pointers of
// CAPI 1.1 reach.
struct LowBuffer {
    size_t nSize;
    uint8_t* p;
    explicit LowBuffer(size_t n)
        : nSize(n),
          p(static_cast<uint8_t*>(mmap(nullptr, n, PROT_READ | PROT_WRITE,
                                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0))) {}
    ~LowBuffer() {
        if (p != MAP_FAILED) munmap(p, nSize);
    }
};

TEST(Capi20Face, MessagesBeyondTheQueueWaitAndBlocksArePlacedAsTheyEnter) {
    Capi20Face face;
    LowBuffer buf(180 + 2 * 128);
    ASSERT_NE(buf.p, MAP_FAILED);
    const uint16_t wAppl = face.Register(buf.p, 1, 1, 2, 128);
    ASSERT_NE(wAppl, 0);
    ASSERT_EQ(face.SetSignal(wAppl, &CountSignal), 0);
    ASSERT_TRUE(face.Deliver(wAppl, Indication(1), {}));
    ASSERT_TRUE(face.Deliver(wAppl, DataInd(2, 3), {'a', 'b', 'c'}));
    ASSERT_TRUE(face.Deliver(wAppl, DataInd(3, 3), {'x', 'y', 'z'}));
    // A block larger than the program's blocks can have no room.
    EXPECT_FALSE(face.Deliver(wAppl, DataInd(4, 129), std::vector<uint8_t>(129, 'q')));
    EXPECT_EQ(g_nSignals, 1);  // only the message that entered the queue

    void* p = nullptr;
    ASSERT_EQ(face.Get(wAppl, &p), 0);
    EXPECT_EQ(Word(static_cast<uint8_t*>(p) + 6), 1);
    const char* aszBlocks[] = {"abc", "xyz"};
    for (uint16_t w = 2; w <= 3; ++w) {
        ASSERT_EQ(face.Get(wAppl, &p), 0);
        const uint8_t* pMsg = static_cast<uint8_t*>(p);
        EXPECT_EQ(Word(pMsg + 2), wAppl);
        EXPECT_EQ(Word(pMsg + 6), w);
        uint32_t dwData;
        std::memcpy(&dwData, pMsg + Capi20Face::kDataPointerOffset, 4);
        const uint8_t* pBlock = reinterpret_cast<const uint8_t*>(uintptr_t(dwData));
        ASSERT_GE(pBlock, buf.p + 180);
        ASSERT_LE(pBlock + 128, buf.p + buf.nSize);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pBlock), 3), aszBlocks[w - 2]);
    }
    // Each message that moved up was signalled as it entered the queue.
    EXPECT_EQ(g_nSignals, 3);
    EXPECT_EQ(face.Get(wAppl, &p), 0x1006);
}

TEST(Capi20Face, AFullBacklogHoldsTheLineBackAndNothingIsDropped) {
    Capi20Face face;
    std::vector<std::string> aTrace;
    face.SetTrace([&aTrace](const std::string& s) { aTrace.push_back(s); });
    std::vector<uint8_t> aBuf(180);
    const uint16_t wAppl = face.Register(aBuf.data(), 1, 0, 0, 0);
    const uint16_t nAll = uint16_t(1 + Capi20Face::kMaxBacklog + 3);
    for (uint16_t w = 0; w < nAll; ++w) {
        EXPECT_EQ(face.bHoldBack(), w > Capi20Face::kMaxBacklog) << w;
        ASSERT_TRUE(face.Deliver(wAppl, Indication(w), {}));
    }
    EXPECT_TRUE(face.bHoldBack());
    EXPECT_TRUE(aTrace.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(face.HeldBackMs(), 5);  // held back since the backlog filled
    void* p = nullptr;
    for (uint16_t w = 0; w < nAll; ++w) {
        ASSERT_EQ(face.Get(wAppl, &p), 0);
        ASSERT_EQ(Word(static_cast<uint8_t*>(p) + 6), w);
    }
    EXPECT_FALSE(face.bHoldBack());
    EXPECT_EQ(face.HeldBackMs(), 0);
    EXPECT_EQ(face.Get(wAppl, &p), 0x1006);
}

}  // namespace
