// SPDX-License-Identifier: GPL-3.0-or-later
// The SI/CIP table: both directions for the exchange and for a real line,
// where the two read the same values differently.
#include "wire/si_cip.h"

#include <gtest/gtest.h>

namespace {

using wire::SiCipSide;

TEST(SiCip, BothSidesBothDirections) {
    struct Case {
        SiCipSide side;
        uint8_t cSI;
        uint16_t wCipOfSi;  // CipOfSi(cSI)
        uint16_t wCIP;
        uint8_t cSiOfCip;  // SiOfCip(wCIP)
    };
    const Case aCases[] = {
        {SiCipSide::Exchange, 1, 1, 1, 1}, {SiCipSide::Exchange, 7, 2, 16, 1},
        {SiCipSide::Exchange, 2, 4, 4, 2}, {SiCipSide::Exchange, 4, 18, 18, 4},
        {SiCipSide::Exchange, 5, 0, 3, 7}, {SiCipSide::Exchange, 9, 0, 17, 0},
        {SiCipSide::Line, 1, 16, 1, 1},    {SiCipSide::Line, 7, 2, 2, 7},
        {SiCipSide::Line, 5, 2, 3, 7},     {SiCipSide::Line, 4, 4, 4, 1},
        {SiCipSide::Line, 2, 16, 18, 1},   {SiCipSide::Line, 0, 16, 0, 1},
    };
    for (const Case& c : aCases) {
        const char* pszSide = c.side == SiCipSide::Exchange ? "exchange" : "line";
        EXPECT_EQ(wire::CipOfSi(c.cSI, c.side), c.wCipOfSi) << pszSide << " SI " << int(c.cSI);
        EXPECT_EQ(wire::SiOfCip(c.wCIP, c.side), c.cSiOfCip) << pszSide << " CIP " << c.wCIP;
    }
}

TEST(SiCip, ListenMaskOfTheLine) {
    EXPECT_EQ(wire::CipMaskOfSiMask(1u << 1), (1u << 1) | (1u << 4) | (1u << 16));
    EXPECT_EQ(wire::CipMaskOfSiMask(1u << 4), 1u << 4);
    EXPECT_EQ(wire::CipMaskOfSiMask((1u << 5) | (1u << 7)), (1u << 2) | (1u << 3));
    EXPECT_EQ(wire::CipMaskOfSiMask((1u << 0) | (1u << 2) | (1u << 15)), 0u);
}

}  // namespace
