// SPDX-License-Identifier: GPL-3.0-or-later
// The slot array: growth by the step, append, insert, remove, copy, the
// checks on positions and allocations, sorting inside the slots.
#include "util/vptr_dyna_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "testing/contract_recorder.h"
#include "testing/failing_heap.h"

namespace {

// The slots carry plain integers dressed as addresses; they are compared but must not be
// dereferenced.
DynaSlot Val(uintptr_t v) {
    return reinterpret_cast<DynaSlot>(v);
}

std::vector<uintptr_t> Values(vptrDynaArray& a) {
    std::vector<uintptr_t> v;
    // Staying below the count matters here: ElementAt at the count would append a slot and the
    // loop would not end as intended.
    for (uint32_t i = 0; i < a.GetCount(); ++i)
        v.push_back(reinterpret_cast<uintptr_t>(*a.ElementAt(i)));
    return v;
}

vptrDynaArray Make(std::initializer_list<uintptr_t> values) {
    vptrDynaArray a;
    for (uintptr_t v : values) a.Add(Val(v));
    return a;
}

TEST(VptrDynaArray, GrowsByStepOfTen) {
    vptrDynaArray a;
    EXPECT_EQ(a.GetCapacity(), 0u);
    for (uintptr_t k = 1; k <= 34; ++k) {
        ASSERT_TRUE(a.Add(Val(k)));
        EXPECT_EQ(a.GetCount(), k);
        // The capacity is the count rounded up to a multiple of 11: 11 appends give 11 * (21 / 11)
        // = 11, the 12th gives 11 * (22 / 11) = 22.
        EXPECT_EQ(a.GetCapacity(), 11 * ((k + 10) / 11)) << "after append " << k;
    }
    std::vector<uintptr_t> expected;
    for (uintptr_t k = 1; k <= 34; ++k) expected.push_back(k);
    EXPECT_EQ(Values(a), expected);
}

TEST(VptrDynaArray, ElementAtCountAppendsBeyondIsBrokenContract) {
    ContractRecorder recorder;
    vptrDynaArray a = Make({7, 8});
    // The new slot lies within the 11 already allocated. The pointer holds only until the storage
    // next grows, so the value is written at once.
    DynaSlot* pSlot = a.ElementAt(2);
    ASSERT_NE(pSlot, nullptr);
    *pSlot = Val(9);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{7, 8, 9}));
    EXPECT_TRUE(recorder.Reports().empty());

    EXPECT_EQ(a.ElementAt(4), nullptr);
    // The position check comes before the special case for a full count, so this is reported as a
    // bad position and not as a failed allocation.
    EXPECT_EQ(a.ElementAt(UINT32_MAX), nullptr);
    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{
                                    "Assertion failed: pos <= nAnzahl, file DARRAY, line 168",
                                    "Assertion failed: pos <= nAnzahl, file DARRAY, line 168"}));
    EXPECT_EQ(a.GetCount(), 3u);
}

TEST(VptrDynaArray, InsertAtMovesLaterSlotsUp) {
    struct Case {
        uint32_t nPos;
        std::vector<uintptr_t> expected;
    };
    // The three positions shift all slots, some of them and none; position 3 equals the count and
    // is a plain append.
    for (const Case& c : {Case{0, {9, 1, 2, 3}}, Case{1, {1, 9, 2, 3}}, Case{3, {1, 2, 3, 9}}}) {
        vptrDynaArray a = Make({1, 2, 3});
        ASSERT_TRUE(a.InsertAt(Val(9), c.nPos));
        EXPECT_EQ(Values(a), c.expected) << "at " << c.nPos;
    }
    // Across a re-allocation: the 12th slot comes from the insert.
    vptrDynaArray a = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // All 11 slots are in use, so the append raises the count to 12 and the capacity to 12 + 10 =
    // 22 before the old slots move up by one.
    ASSERT_TRUE(a.InsertAt(Val(0), 0));
    EXPECT_EQ(a.GetCapacity(), 22u);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    ContractRecorder recorder;
    EXPECT_FALSE(a.InsertAt(Val(5), 13));
    EXPECT_EQ(
        recorder.Texts(),
        (std::vector<std::string>{"Assertion failed: nPos <= nAnzahl, file DARRAY, line 168"}));
    EXPECT_EQ(a.GetCount(), 12u);
}

TEST(VptrDynaArray, RemoveAtIgnoresMissingPositionsAndKeepsCapacity) {
    vptrDynaArray a = Make({1, 2, 3});
    // 3 is the first position past the end. The parameter is a signed 64-bit value, so -1 arrives
    // as negative and is not taken for a large position.
    for (int64_t nPos : {int64_t{-1}, int64_t{3}, int64_t{100}}) a.RemoveAt(nPos);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{1, 2, 3}));
    a.RemoveAt(1);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{1, 3}));
    // The last slot goes, so there is nothing behind it to move; only the count falls.
    a.RemoveAt(1);
    a.RemoveAt(0);
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetCapacity(), 11u);
    a.RemoveAll();
    EXPECT_EQ(a.GetCapacity(), 0u);
}

TEST(VptrDynaArray, CopyTakesElementsNotSortKeys) {
    vptrDynaArray a = Make({3, 1, 2});
    a.Sort(1, 0, 0, 4);
    vptrDynaArray b(a);
    EXPECT_EQ(Values(b), (std::vector<uintptr_t>{1, 2, 3}));
    EXPECT_EQ(b.GetSortKeyCount(), 0);
    // The target is longer than the source. The assignment sets its count to 0 before adding, so
    // the 8 does not remain as a fourth element.
    vptrDynaArray c = Make({5, 6, 7, 8});
    c = a;
    EXPECT_EQ(Values(c), (std::vector<uintptr_t>{1, 2, 3}));
    vptrDynaArray& self = c;
    // The assignment returns early for the same object; resetting the count first would leave it
    // empty.
    c = self;
    EXPECT_EQ(Values(c), (std::vector<uintptr_t>{1, 2, 3}));
}

TEST(VptrDynaArray, FailedAllocationIsReportedAndChangesNothing) {
    ContractRecorder recorder;
    {
        FailingHeap heap(0);
        vptrDynaArray a;
        // Without any storage, Grow takes the first-allocation branch, whose report reads "me >
        // 0"; the later failures enlarge existing storage and read "n > 0".
        EXPECT_FALSE(a.Add(Val(1)));
        EXPECT_EQ(a.GetCount(), 0u);
        EXPECT_EQ(a.GetCapacity(), 0u);
    }
    // Filled to its capacity while allocations still succeed, so both calls below have to grow.
    vptrDynaArray a = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    {
        FailingHeap heap(0);
        EXPECT_FALSE(a.Add(Val(12)));
        // InsertAt obtains the extra slot before it moves anything, so a failure leaves every
        // value in place, and ElementAt takes the raised count back.
        EXPECT_FALSE(a.InsertAt(Val(0), 0));
    }
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(a.GetCapacity(), 11u);
    // Room beyond the 32-bit count is refused the same way.
    EXPECT_FALSE(a.Grow(UINT32_MAX));
    // Position 4294967295 needs 4294967296 slots, one more than a 32-bit capacity can express, so
    // Grow refuses without asking the heap.
    EXPECT_EQ(a.GetCapacity(), 11u);
    EXPECT_EQ(recorder.Texts(),
              (std::vector<std::string>{"Assertion failed: me > 0, file DARRAY, line 168",
                                        "Assertion failed: n > 0, file DARRAY, line 168",
                                        "Assertion failed: n > 0, file DARRAY, line 168",
                                        "Assertion failed: n > 0, file DARRAY, line 168"}));
}

TEST(VptrDynaArray, SortComparesInsideTheSlots) {
    // The low 32 bits of a slot: all bits set is the largest unsigned value
    // and -1 as a signed one.
    vptrDynaArray a = Make({0xFFFFFFFFu, 1, 0});
    a.Sort(1, 0, 0, 4);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{0, 1, 0xFFFFFFFFu}));
    // Signed, the values are -1, 0 and 1 in ascending order.
    a.Sort(1, 0, 0, 3);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{0xFFFFFFFFu, 0, 1}));
    // Type 2 looks at the low 16 bits alone: 0xFFFF is -1 and comes last when descending.
    a.Sort(1, 1, 0, 2);
    EXPECT_EQ(Values(a), (std::vector<uintptr_t>{1, 0, 0xFFFFFFFFu}));
    // Each sort replaces the stored keys, so one remains after three calls.
    EXPECT_EQ(a.GetSortKeyCount(), 1);
}

}  // namespace
