// SPDX-License-Identifier: GPL-3.0-or-later
// The abstract growable array: element count, capacity, growth step and up
// to four sort keys; it sorts through its elements' slots (ElementAt, Swap).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "util/sort_key.h"

// A slot holds one pointer-wide value (a record address in this program).
using DynaSlot = void*;

class DynaArrayBase {
public:
    DynaArrayBase();
    virtual ~DynaArrayBase();

    // The address of the slot at a position; at the count it appends.
    virtual DynaSlot* ElementAt(uint32_t pos) = 0;
    virtual void Swap(uint32_t a, uint32_t b) = 0;

    uint32_t GetCount() const { return nAnzahl; }
    uint32_t GetCapacity() const { return nKapazitaet; }
    int16_t GetSortKeyCount() const { return nSortKeys; }
    const SortKey* GetSortKeys() const { return pSortKeys.get(); }

    // Sort(key count, then per key direction, offset, type), comparing the
    // key fields inside the slots. More than four keys, or an empty array,
    // leave everything unchanged, the stored keys too.
    template <typename... Werte>
    void Sort(int nKeys, Werte... werte) {
        static_assert((std::is_integral_v<Werte> && ...), "sort keys are integers");
        const int16_t aWerte[sizeof...(Werte) + 1] = {static_cast<int16_t>(werte)...};
        SortByValues(nKeys, aWerte, sizeof...(Werte));
    }
    void SortByValues(int nKeys, const int16_t* pWerte, size_t nWerte);

protected:
    // Whether element i may stay before element j (1) or not (0).
    int Compare(uint32_t i, uint32_t j);

    int16_t nSortKeys = 0;
    std::unique_ptr<SortKey[]> pSortKeys;
    // 32-bit, so a list of more than 65,535 entries cannot wrap its count.
    uint32_t nAnzahl = 0;
    uint32_t nKapazitaet = 0;
    int16_t nZuwachs = 10;
};
