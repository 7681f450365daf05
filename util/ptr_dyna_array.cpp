// SPDX-License-Identifier: GPL-3.0-or-later
// The owning record array: records made and freed through its virtual
// operations, addresses kept in a slot array, sorted by fields in the records.
#include "util/ptr_dyna_array.h"

#include <cstring>
#include <utility>

#include "util/contract.h"
#include "util/dyna_heap.h"

// Owns records through a separate array of their addresses: a record is created first, then its
// address is stored in a slot, and removal frees the record before dropping the slot. Creation and
// deletion go through virtual methods, so a derived class can change how records are made. Growing
// the slot array moves addresses, not records, so record pointers outlast it, while slot pointers
// may not.
PtrDynaArray::PtrDynaArray(uint16_t nSize)
    : PointerArray(std::make_unique<vptrDynaArray>()),
      nElementSize(nSize),
      pSortKeys(new SortKey[kMaxSortKeys]{}) {}

// The delegated constructor runs first because the assignment needs an existing slot array. During
// construction the virtual CreateElement resolves to this class's version, even when a derived
// object is being copied.
PtrDynaArray::PtrDynaArray(const PtrDynaArray& other) : PtrDynaArray(other.nElementSize) {
    *this = other;
}

PtrDynaArray& PtrDynaArray::operator=(const PtrDynaArray& other) {
    if (this == &other) return *this;
    // The old records must go before nElementSize changes, since they were allocated with the old
    // size.
    RemoveAll();
    cFuellByte = other.cFuellByte;
    nElementSize = other.nElementSize;
    const uint32_t n = other.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        // Asking for the slot at the count appends a filled record, which the copy below
        // overwrites. If that fails, the loop ends and the array keeps the records copied so far.
        DynaSlot* pSlot = ElementAt(GetCount());
        if (pSlot == nullptr) break;
        std::memcpy(*pSlot, *other.PointerArray->ElementAt(i), nElementSize);
    }
    return *this;
}

PtrDynaArray::~PtrDynaArray() {
    RemoveAll();
}

void* PtrDynaArray::CreateElement(const void* pModel) {
    // At least one byte, so an empty record is still a distinct allocation.
    void* pTmp = DynaAlloc(nElementSize ? nElementSize : 1);
    if (!RUFWACHT_ASSERT_AT(pTmp != nullptr, "pTmp > 0", "DARRAY", 211)) return nullptr;
    if (pModel != nullptr) {
        // The model must hold at least nElementSize readable bytes; its real size cannot be
        // checked here.
        std::memcpy(pTmp, pModel, nElementSize);
    } else {
        std::memset(pTmp, cFuellByte, nElementSize);
    }
    return pTmp;
}

void PtrDynaArray::DeleteElement(void* pRecord) {
    DynaFree(pRecord);
}

void* PtrDynaArray::GetAt(uint32_t nPos) {
    if (nPos >= GetCount()) return nullptr;
    return *PointerArray->ElementAt(nPos);
}

DynaSlot* PtrDynaArray::ElementAt(uint32_t nPos) {
    if (!RUFWACHT_ASSERT_AT(nPos <= PointerArray->GetCount(), "nPos <= PointerArray->GetCount()",
                            "DARRAY", 231))
        return nullptr;
    if (nPos == PointerArray->GetCount()) {
        void* pRecord = CreateElement(nullptr);
        if (pRecord == nullptr) return nullptr;
        if (!PointerArray->Add(pRecord)) {
            // No slot holds the new record's address at this point, so it would leak if it were
            // not freed here.
            DeleteElement(pRecord);
            return nullptr;
        }
    }
    return PointerArray->ElementAt(nPos);
}

DynaSlot* PtrDynaArray::Add(const void* pModel) {
    void* pRecord = CreateElement(pModel);
    if (pRecord == nullptr) return nullptr;
    // Taken before the append, the old count is the new record's position: with three records it
    // is 3, and the count then becomes 4.
    const uint32_t nPos = GetCount();
    if (!PointerArray->Add(pRecord)) {
        DeleteElement(pRecord);
        return nullptr;
    }
    return PointerArray->ElementAt(nPos);
}

DynaSlot* PtrDynaArray::InsertAt(const void* pModel, uint32_t nPos) {
    if (nPos >= GetCount()) return Add(pModel);
    void* pRecord = CreateElement(pModel);
    if (pRecord == nullptr) return nullptr;
    if (!PointerArray->InsertAt(pRecord, nPos)) {
        DeleteElement(pRecord);
        return nullptr;
    }
    return PointerArray->ElementAt(nPos);
}

void PtrDynaArray::RemoveAt(uint32_t nPos) {
    if (nPos >= GetCount()) return;
    // The address is read from the slot, so the record has to be freed before the slot is removed.
    DeleteElement(*PointerArray->ElementAt(nPos));
    PointerArray->RemoveAt(nPos);
}

void PtrDynaArray::RemoveAll() {
    const uint32_t n = GetCount();
    for (uint32_t i = 0; i < n; ++i) DeleteElement(*PointerArray->ElementAt(i));
    PointerArray->RemoveAll();
}

void PtrDynaArray::SortByValues(int nKeys, const int16_t* pWerte, size_t nWerte) {
    if (nKeys < 0 || nKeys > kMaxSortKeys || GetCount() == 0) return;
    // When the keys cannot be read, the function returns before nSortKeys is updated or a slot is
    // moved. A sort by two keys normally brings six values, three for each key.
    if (!ReadSortKeys(nKeys, pWerte, nWerte, pSortKeys.get())) return;
    nSortKeys = static_cast<int16_t>(nKeys);
    // Every position lies below the count: the slots are used directly.
    DynaSlot* pSlots = PointerArray->pSlots;
    const SortKey* pKeys = pSortKeys.get();
    const int nCount = nSortKeys;
    const size_t nSize = nElementSize;
    // The lambdas hold the raw slot pointer, which stays valid because sorting only swaps slots
    // and never resizes the array.
    GapSort(
        GetCount(),
        [=](uint32_t i, uint32_t j) {
            // Here the key offsets address bytes of the record behind the slot, so the bound is
            // the record size rather than the slot size.
            return CompareBySortKeys(pKeys, nCount, static_cast<const unsigned char*>(pSlots[i]),
                                     static_cast<const unsigned char*>(pSlots[j]), nSize);
        },
        [=](uint32_t i, uint32_t j) { std::swap(pSlots[i], pSlots[j]); });
}

int PtrDynaArray::Compare(uint32_t i, uint32_t j) {
    // Uses the keys stored by the last successful sort, and both positions must lie below the
    // count.
    return CompareBySortKeys(
        pSortKeys.get(), nSortKeys, static_cast<const unsigned char*>(*PointerArray->ElementAt(i)),
        static_cast<const unsigned char*>(*PointerArray->ElementAt(j)), nElementSize);
}
