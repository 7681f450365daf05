// SPDX-License-Identifier: GPL-3.0-or-later
// The abstract growable array: sort keys and the sort over its slots.
#include "util/dyna_array_base.h"

// Sorts an array it reaches only through virtual slot access: the key values are read first, then
// GapSort works with positions, calling Compare and Swap. The key count is stored only after the
// keys were read successfully.
DynaArrayBase::DynaArrayBase() : pSortKeys(new SortKey[kMaxSortKeys]{}) {}

DynaArrayBase::~DynaArrayBase() = default;

void DynaArrayBase::SortByValues(int nKeys, const int16_t* pWerte, size_t nWerte) {
    if (nKeys < 0 || nKeys > kMaxSortKeys || nAnzahl == 0) return;
    if (!ReadSortKeys(nKeys, pWerte, nWerte, pSortKeys.get())) return;
    nSortKeys = static_cast<int16_t>(nKeys);
    GapSort(
        nAnzahl, [this](uint32_t i, uint32_t j) { return Compare(i, j); },
        [this](uint32_t i, uint32_t j) { Swap(i, j); });
}

int DynaArrayBase::Compare(uint32_t i, uint32_t j) {
    // The bound is the size of a slot, so key offsets address bytes of the slot itself, not of a
    // record it may point to.
    return CompareBySortKeys(
        pSortKeys.get(), nSortKeys, reinterpret_cast<const unsigned char*>(ElementAt(i)),
        reinterpret_cast<const unsigned char*>(ElementAt(j)), sizeof(DynaSlot));
}
