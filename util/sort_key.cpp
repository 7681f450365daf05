// SPDX-License-Identifier: GPL-3.0-or-later
// Key comparison of the dynamic arrays' sort.
#include "util/sort_key.h"

#include "util/contract.h"

namespace {

// Takes 64 bits so that the difference of any two 32-bit values fits: -2147483648 minus 2147483647
// would overflow in 32 bits.
int Sign(int64_t d) {
    return (d > 0) - (d < 0);
}

// Works on a-z alone and without a locale, so bytes such as 0xE4 keep their value.
unsigned char UpperAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Text comparison of a with b over at most nMax bytes, ending at a NUL.
int CompareText(const unsigned char* a, const unsigned char* b, size_t nMax, bool bIgnoreCase) {
    for (size_t k = 0; k < nMax; ++k) {
        const unsigned char ca = bIgnoreCase ? UpperAscii(a[k]) : a[k];
        const unsigned char cb = bIgnoreCase ? UpperAscii(b[k]) : b[k];
        // A shorter text sorts first, since its NUL is below any other byte: "ab" before "abc".
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

// Fields are stored little-endian, as in the records on disk.
uint32_t ReadLe(const unsigned char* p, int nBytes) {
    uint32_t v = 0;
    // Starts at the highest byte and shifts it up: FE FF gives 0xFF, then 0xFFFE, which is -2 as a
    // signed 16-bit value.
    for (int k = nBytes - 1; k >= 0; --k) v = (v << 8) | p[k];
    return v;
}

}  // namespace

int CompareSortKeyField(const SortKey& key, const unsigned char* pI, const unsigned char* pJ,
                        size_t nSize) {
    // An offset equal to the size is refused too, so at least one byte remains below.
    if (key.nOffset < 0 || static_cast<size_t>(key.nOffset) >= nSize) return 0;
    const size_t nRest = nSize - static_cast<size_t>(key.nOffset);
    const unsigned char* a = pI + key.nOffset;
    const unsigned char* b = pJ + key.nOffset;
    switch (key.nType) {
        case 0:
        case 1:
            // b goes first because the result is seen from j: with "1" in i and "2" in j it is 1.
            return CompareText(b, a, nRest, key.nType == 1);
        case 2:
            if (nRest < 2) return 0;
            return Sign(static_cast<int64_t>(static_cast<int16_t>(ReadLe(b, 2))) -
                        static_cast<int16_t>(ReadLe(a, 2)));
        case 3:
            if (nRest < 4) return 0;
            return Sign(static_cast<int64_t>(static_cast<int32_t>(ReadLe(b, 4))) -
                        static_cast<int32_t>(ReadLe(a, 4)));
        case 4:
            if (nRest < 4) return 0;
            return Sign(static_cast<int64_t>(ReadLe(b, 4)) - static_cast<int64_t>(ReadLe(a, 4)));
        default:
            return 0;
    }
}

int CompareBySortKeys(const SortKey* pKeys, int nKeys, const unsigned char* pI,
                      const unsigned char* pJ, size_t nSize) {
    for (int k = 0; k < nKeys; ++k) {
        const SortKey& key = pKeys[k];
        // A skipped key leaves the decision to the next one.
        if (key.nDirection != 0 && key.nDirection != 1) continue;
        const int d = CompareSortKeyField(key, pI, pJ, nSize);
        if (d == 0) continue;
        // The first key that differs decides; later keys are not looked at.
        if (key.nDirection == 0) return d > 0 ? 1 : 0;
        return d < 0 ? 1 : 0;
    }
    // Ties count as in order, so GapSort does not exchange equal elements.
    return 1;
}

bool ReadSortKeys(int nKeys, const int16_t* pWerte, size_t nWerte, SortKey* pKeys) {
    // Tested before pKeys is written, as callers need provide room for no more than kMaxSortKeys
    // entries. Zero keys with zero values succeed and write nothing.
    if (nKeys < 0 || nKeys > kMaxSortKeys) return false;
    if (!RUFWACHT_ASSERT_AT(nWerte == 3 * static_cast<size_t>(nKeys), "nWerte == 3 * nKeys",
                            "DARRAY", __LINE__))
        return false;
    for (int k = 0; k < nKeys; ++k)
        pKeys[k] = {pWerte[3 * k], pWerte[3 * k + 1], pWerte[3 * k + 2]};
    return true;
}
