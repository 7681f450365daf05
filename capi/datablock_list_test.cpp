// SPDX-License-Identifier: GPL-3.0-or-later
// The data block list: splitting on append, front and tagged removal.
#include "capi/datablock_list.h"

#include <gtest/gtest.h>

#include <string>

namespace capi {
namespace {

std::string Lengths(const DatablockList& list) {
    std::string s;
    for (DatablockNode* p = list.pHead; p; p = p->pNext)
        s += (s.empty() ? "" : " ") + std::to_string(p->wLength) + "/" + std::to_string(p->wTag);
    return s;
}

TEST(DatablockList, AppendSplitsIntoBlocks) {
    char ab[300];
    for (int i = 0; i < 300; ++i) ab[i] = char(i);
    struct Case {
        uint16_t wMax, nLen;
        const char* pszBlocks;
    } aCases[] = {
        {130, 300, "130/9 130/9 40/9"},
        {130, 130, "130/9"},
        {130, 0, "130/9"},  // 0 means one whole block
        {0xFFFF, 300, "300/9"},
        {100, 1, "1/9"},
    };
    for (const Case& c : aCases) {
        DatablockList list(c.wMax);
        EXPECT_EQ(list.Append(ab, c.nLen, 9), 1);
        EXPECT_EQ(Lengths(list), c.pszBlocks) << c.wMax << " " << c.nLen;
    }
    DatablockList list(130);
    list.Append(ab, 300, 1);
    char abOut[130];
    uint16_t n = 0;
    ASSERT_EQ(list.PopFront(abOut, &n), 1);
    EXPECT_EQ(n, 130);
    EXPECT_EQ(abOut[129], char(129));
    ASSERT_EQ(list.PopFront(abOut, &n), 1);
    EXPECT_EQ(abOut[0], char(130));
    ASSERT_EQ(list.PopFront(abOut, &n), 1);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(list.PopFront(abOut, &n), 0);
    EXPECT_EQ(list.nCount, 0);
    EXPECT_EQ(list.pHead, nullptr);
}

TEST(DatablockList, RemoveByTagTakesTheFirstMatchAnywhere) {
    DatablockList list(4);
    for (uint16_t wTag : {5, 6, 7, 6}) {
        uint8_t ab[4] = {uint8_t(wTag), 0, 0, uint8_t(list.nCount)};
        list.Append(ab, 4, wTag);
    }
    uint8_t abOut[4] = {};
    ASSERT_EQ(list.RemoveByTag(6, abOut), 1);
    EXPECT_EQ(abOut[3], 1);  // the first node tagged 6
    EXPECT_EQ(Lengths(list), "4/5 4/7 4/6");
    EXPECT_EQ(list.RemoveByTag(8, abOut), 0);
    EXPECT_EQ(list.nCount, 3);
    list.PushFront(abOut, 2, 1);
    EXPECT_EQ(Lengths(list), "2/1 4/5 4/7 4/6");
    list.Clear();
    EXPECT_EQ(list.nCount, 0);
    EXPECT_EQ(list.pHead, nullptr);
}

TEST(DatablockList, PopFrontKeepsToTheDestination) {
    DatablockList list(0xFFFF);
    char ab[64] = "0123456789";
    list.Append(ab, 64, 0);
    char abSmall[8] = {};
    uint16_t n = 0;
    ASSERT_EQ(list.PopFront(abSmall, &n, sizeof abSmall), 1);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(std::string(abSmall, 8), "01234567");
}

}  // namespace
}  // namespace capi
