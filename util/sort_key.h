// SPDX-License-Identifier: GPL-3.0-or-later
// One sort key of the dynamic arrays and the two pieces their sorts share:
// the key comparison of two elements and the gap sort over positions.
#pragma once

#include <cstddef>
#include <cstdint>

// Direction 0 ascending, 1 descending, anything else counts as "equal".
// Offset is the byte offset of the key field inside the element. Type: 0 text
// byte by byte as unsigned characters, 1 text with a-z taken as A-Z, 2 signed
// 16-bit, 3 signed 32-bit, 4 unsigned 32-bit; any other type compares equal.
struct SortKey {
    int16_t nDirection;
    int16_t nOffset;
    int16_t nType;
};

inline constexpr int kMaxSortKeys = 4;

// The sign of (field of j - field of i) for one key; for the text types the
// sign of the text comparison of j with i. Both elements are nSize bytes: a
// field that does not lie inside the element compares equal, and a text
// without NUL ends at the element's end.
int CompareSortKeyField(const SortKey& key, const unsigned char* pI, const unsigned char* pJ,
                        size_t nSize);

// Whether element i may stay before element j under the keys in order:
// 1 in order (also when all keys are equal or there is none), 0 not.
int CompareBySortKeys(const SortKey* pKeys, int nKeys, const unsigned char* pI,
                      const unsigned char* pJ, size_t nSize);

// Reads the keys of a Sort call: per key three values (direction, offset,
// type). A key count above 4 or below 0 yields false and leaves pKeys alone;
// so does a call whose values do not match its key count (a contract check).
bool ReadSortKeys(int nKeys, const int16_t* pWerte, size_t nWerte, SortKey* pKeys);

// The arrays' sort over n positions: gap passes from (n - 1) / 2 down to 1,
// each gap repeated with a shrinking limit until a pass ends with its last
// exchange at position 0 (or none). compare(i, j) returns 0 when i and j are
// out of order; swap(i, j) exchanges them.
template <class Compare, class Swap>
void GapSort(uint32_t n, Compare compare, Swap swap) {
    if (n <= 1) return;
    if (n == 2) {
        if (compare(0u, 1u) == 0) swap(0u, 1u);
        return;
    }
    for (int64_t gap = (static_cast<int64_t>(n) - 1) / 2; gap != 0; gap /= 2) {
        int64_t limit = static_cast<int64_t>(n) - 1 - gap;
        int64_t last;
        do {
            last = 0;
            for (int64_t i = 0; i <= limit; ++i) {
                const auto a = static_cast<uint32_t>(i);
                const auto b = static_cast<uint32_t>(i + gap);
                if (compare(a, b) == 0) {
                    swap(a, b);
                    last = i;
                }
            }
            limit = last - gap;
        } while (last != 0);
    }
}
