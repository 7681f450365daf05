// SPDX-License-Identifier: GPL-3.0-or-later
// The concrete growable array of pointer-wide slots; PtrDynaArray keeps its
// record addresses in one.
#pragma once

#include <cstdint>

#include "util/dyna_array_base.h"

class vptrDynaArray : public DynaArrayBase {
public:
    vptrDynaArray() = default;
    // Copies the growth step, the fill value and every element, not the keys.
    vptrDynaArray(const vptrDynaArray& other);
    vptrDynaArray& operator=(const vptrDynaArray& other);
    ~vptrDynaArray() override;

    // The slot at pos; pos equal to the count appends a slot (the count grows
    // first, then the storage) that the caller writes. A pos beyond the count
    // or a failed allocation is a broken contract: nullptr, nothing changed.
    DynaSlot* ElementAt(uint32_t pos) override;
    void Swap(uint32_t a, uint32_t b) override;

    // Appends the value; false when the slot could not be had. Within the
    // capacity it is a plain store (long directories append one per line).
    bool Add(DynaSlot value) {
        if (nAnzahl < nKapazitaet) {
            pSlots[nAnzahl++] = value;
            return true;
        }
        return AddGrowing(value);
    }
    // Inserts the value at nPos (nPos up to the count); the later slots move
    // up by one. False when nothing was inserted.
    bool InsertAt(DynaSlot value, uint32_t nPos);
    // Removes the slot; a position below 0 or not below the count is ignored.
    // The capacity stays.
    void RemoveAt(int64_t nPos);
    // Frees the slot storage: count and capacity 0.
    void RemoveAll();

    // Makes room for position pos after the count was raised: capacity
    // becomes count + step, or pos + 1 if larger. False when the storage
    // could not be allocated (reported); the old storage then stays.
    bool Grow(uint32_t pos);

protected:
    // Add when the capacity is used up.
    bool AddGrowing(DynaSlot value);

    // The record array sorts its slots in place, past the virtual operations.
    friend class PtrDynaArray;

    DynaSlot dwLeer = nullptr;  // fills the slots a re-allocation gains
    DynaSlot* pSlots = nullptr;
};
