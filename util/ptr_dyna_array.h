// SPDX-License-Identifier: GPL-3.0-or-later
// The owning array of fixed-size records: the records live on the heap and
// keep their addresses; a vptrDynaArray holds one record address per element,
// and sorting, inserting and removing move only those addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "util/sort_key.h"
#include "util/vptr_dyna_array.h"

// Records come from the arrays' heap (DynaAlloc). A class that overrides
// CreateElement and DeleteElement empties the array (RemoveAll) in its own
// destructor: the base destructor reaches only the base DeleteElement.
// CreateElement must also accept a null model, as ElementAt at the count and
// the assignment create records from none.
class PtrDynaArray {
public:
    explicit PtrDynaArray(uint16_t nSize);
    // A copy with the same record size (see operator=).
    PtrDynaArray(const PtrDynaArray& other);
    // RemoveAll, then takes the fill byte and the record size and appends a
    // byte-for-byte copy of every record of other; the sort keys stay.
    PtrDynaArray& operator=(const PtrDynaArray& other);
    virtual ~PtrDynaArray();

    // A new record of nElementSize bytes: a copy of the model, or filled with
    // cFuellByte when there is none. nullptr (reported) when the allocation
    // fails.
    virtual void* CreateElement(const void* pModel);
    virtual void DeleteElement(void* pRecord);
    // The record at a position below the count; nullptr at any other.
    virtual void* GetAt(uint32_t nPos);

    // The slot that holds the record address at nPos; at the count it first
    // appends a new record made from no model. Beyond the count (a broken
    // contract) or when no record could be made: nullptr, nothing changed.
    DynaSlot* ElementAt(uint32_t nPos);
    // Appends a copy of the model; returns its slot, or nullptr.
    DynaSlot* Add(const void* pModel);
    // Inserts a copy of the model at nPos; at or beyond the count it appends.
    // Returns the new record's slot, or nullptr.
    DynaSlot* InsertAt(const void* pModel, uint32_t nPos);
    // Deletes the record at nPos; a position not below the count is ignored.
    void RemoveAt(uint32_t nPos);
    // Deletes every record in slot order and frees the slot storage.
    void RemoveAll();

    uint32_t GetCount() const { return PointerArray->GetCount(); }
    uint16_t GetElementSize() const { return nElementSize; }
    int16_t GetSortKeyCount() const { return nSortKeys; }
    const SortKey* GetSortKeys() const { return pSortKeys.get(); }
    // The slot array itself (its count and capacity), for inspection.
    const vptrDynaArray& GetPointerArray() const { return *PointerArray; }

    // Sort(key count, then per key direction, offset, type), by the fields
    // inside the records; only the slots move. More than four keys, or an
    // empty array, leave everything unchanged, the stored keys too.
    template <typename... Werte>
    void Sort(int nKeys, Werte... werte) {
        static_assert((std::is_integral_v<Werte> && ...), "sort keys are integers");
        const int16_t aWerte[sizeof...(Werte) + 1] = {static_cast<int16_t>(werte)...};
        SortByValues(nKeys, aWerte, sizeof...(Werte));
    }
    void SortByValues(int nKeys, const int16_t* pWerte, size_t nWerte);

protected:
    // Whether the record at i may stay before the record at j (1) or not (0).
    int Compare(uint32_t i, uint32_t j);

    std::unique_ptr<vptrDynaArray> PointerArray;
    unsigned char cFuellByte = 0;
    uint16_t nElementSize;
    int16_t nSortKeys = 0;
    std::unique_ptr<SortKey[]> pSortKeys;
};
