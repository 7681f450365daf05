// SPDX-License-Identifier: GPL-3.0-or-later
// The 60 bytes of the outside notification.
#include "monitor/melde_puffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Compares whole buffers: Puffer runs the filling over bytes preset to 0xAA, and Erwartet builds
// the expected 60 bytes by hand, so a byte left unwritten or put at the wrong offset shows as a
// difference.
std::vector<uint8_t> Puffer(const char* pszNummer, const char* pszEAZ, int16_t nSI) {
    AnrufEintrag anruf{};
    std::strcpy(anruf.szRufNr, pszNummer);
    std::strcpy(anruf.szName, "Meier");
    std::strcpy(anruf.szEAZ, pszEAZ);
    anruf.nSI = nSI;
    uint8_t aPuffer[nMeldePufferLaenge];
    std::memset(aPuffer, 0xAA, sizeof aPuffer);  // the last call's bytes must go
    MeldePufferFuellen(anruf, aPuffer);
    return {aPuffer, aPuffer + sizeof aPuffer};
}

// Bytes 41 to 44 and the unused tails of both texts keep the zeros of the vector's fill.
std::vector<uint8_t> Erwartet(const char* pszNummer, uint8_t cEAZ, const char* pszSI) {
    std::vector<uint8_t> a(60, 0);
    std::memcpy(a.data(), pszNummer, std::strlen(pszNummer));
    a[40] = cEAZ;
    std::memcpy(a.data() + 45, pszSI, std::strlen(pszSI));
    return a;
}

TEST(MeldePuffer, HoldsNumberEazAndServiceAtTheirOffsets) {
    EXPECT_EQ(Puffer("0891234", "5", 7), Erwartet("0891234", '5', "7"));
    EXPECT_EQ(Puffer("0891234", "", 1), Erwartet("0891234", ' ', "1"));
    EXPECT_EQ(Puffer("", "", 0), Erwartet("", ' ', "0"));
    // The value 255 takes three text bytes, 45 to 47.
    EXPECT_EQ(Puffer("", "3", 255), Erwartet("", '3', "255"));
}

// The 21 digits fill bytes 0 to 20, so byte 21 is the first that must be zero.
TEST(MeldePuffer, LongestNumberLeavesItsTerminatorZero) {
    std::vector<uint8_t> a = Puffer("123456789012345678901", "1", 1);
    EXPECT_EQ(a, Erwartet("123456789012345678901", '1', "1"));
    EXPECT_EQ(a[21], 0);
}

}  // namespace
