// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the bounded little-endian coding helper: reads and writes stop at
// the end they were given, whatever size is asked for.
#include "capi/capi_coding.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace capi {
namespace {

TEST(CodingReader, StopsAtTheEndItWasGiven) {
    const uint8_t aMsg[] = {0x34, 0x12, 0x78, 0x56, 0x05, 0xAA, 0xBB};
    CodingReader r(aMsg, sizeof aMsg);
    EXPECT_EQ(r.GetWord(), 0x1234);
    EXPECT_EQ(r.GetWord(), 0x5678);
    CodingStruct s = r.GetStruct();  // promises 5 bytes, 2 are there
    EXPECT_EQ(s.cLen, 5);
    EXPECT_EQ(s.nAvail, 2);
    EXPECT_EQ(s.pData, aMsg + 5);
    EXPECT_FALSE(r.bOk());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(r.GetByte(), 0);

    // A skip of any size, however large, ends at the end and never wraps
    // back into the buffer.
    for (size_t n : {size_t(7), SIZE_MAX, SIZE_MAX - 1}) {
        CodingReader q(aMsg, sizeof aMsg, 1);
        q.Skip(n);
        EXPECT_FALSE(q.bOk()) << n;
        EXPECT_EQ(q.Pos(), sizeof aMsg) << n;
        EXPECT_EQ(q.GetByte(), 0) << n;
    }
    CodingReader q(aMsg, sizeof aMsg, 1);
    q.Skip(6);
    EXPECT_TRUE(q.bOk());
    EXPECT_EQ(q.Remaining(), 0u);
}

TEST(CodingWriter, StopsAtItsCapacity) {
    uint8_t aBuf[8] = {};
    const uint8_t aData[4] = {1, 2, 3, 4};
    for (size_t n : {size_t(8), SIZE_MAX, SIZE_MAX - 1}) {
        CodingWriter w(aBuf, sizeof aBuf, 1);
        w.PutBytes(aData, n);
        EXPECT_FALSE(w.bOk()) << n;
        EXPECT_EQ(w.Pos(), 1u) << n;
        w.PutStruct(aData, n);
        EXPECT_EQ(w.Pos(), 1u) << n;
    }
    CodingWriter w(aBuf, sizeof aBuf);
    w.PutDword(0x04030201);
    w.PutStruct(aData, 3);
    EXPECT_TRUE(w.bOk());
    w.PutWord(0xFFFF);  // one byte short
    EXPECT_FALSE(w.bOk());
    const uint8_t aWant[8] = {1, 2, 3, 4, 3, 1, 2, 3};
    for (size_t i = 0; i < sizeof aBuf; ++i) EXPECT_EQ(aBuf[i], aWant[i]) << i;
}

}  // namespace
}  // namespace capi
