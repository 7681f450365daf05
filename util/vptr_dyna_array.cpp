// SPDX-License-Identifier: GPL-3.0-or-later
// The growable slot array: append, insert, remove and growth by its step.
#include "util/vptr_dyna_array.h"

#include <cstring>

#include "util/contract.h"
#include "util/dyna_heap.h"

vptrDynaArray::vptrDynaArray(const vptrDynaArray& other) : DynaArrayBase() {
    *this = other;
}

vptrDynaArray& vptrDynaArray::operator=(const vptrDynaArray& other) {
    if (this == &other) return *this;
    nAnzahl = 0;
    nZuwachs = other.nZuwachs;
    dwLeer = other.dwLeer;
    for (uint32_t i = 0; i < other.nAnzahl; ++i) {
        if (!Add(other.pSlots[i])) break;
    }
    return *this;
}

vptrDynaArray::~vptrDynaArray() {
    DynaFree(pSlots);
}

DynaSlot* vptrDynaArray::ElementAt(uint32_t pos) {
    if (!RUFWACHT_ASSERT_AT(pos <= nAnzahl, "pos <= nAnzahl", "DARRAY", 168)) return nullptr;
    if (pos == nAnzahl) {
        // A full 32-bit count cannot grow: Grow reports it as a failed allocation.
        if (pos == UINT32_MAX) {
            Grow(pos);
            return nullptr;
        }
        ++nAnzahl;
        if (nKapazitaet < static_cast<uint64_t>(pos) + 1 && !Grow(pos)) {
            --nAnzahl;
            return nullptr;
        }
    }
    return &pSlots[pos];
}

void vptrDynaArray::Swap(uint32_t a, uint32_t b) {
    const DynaSlot tmp = pSlots[a];
    pSlots[a] = pSlots[b];
    pSlots[b] = tmp;
}

bool vptrDynaArray::AddGrowing(DynaSlot value) {
    DynaSlot* pSlot = ElementAt(nAnzahl);
    if (pSlot == nullptr) return false;
    *pSlot = value;
    return true;
}

bool vptrDynaArray::InsertAt(DynaSlot value, uint32_t nPos) {
    if (!RUFWACHT_ASSERT_AT(nPos <= nAnzahl, "nPos <= nAnzahl", "DARRAY", 168)) return false;
    const uint32_t nAlt = nAnzahl;
    // The first move appends; the others shift inside the storage.
    if (ElementAt(nAlt) == nullptr) return false;
    if (nPos < nAlt) {
        std::memmove(&pSlots[nPos + 1], &pSlots[nPos], (nAlt - nPos) * sizeof(DynaSlot));
    }
    pSlots[nPos] = value;
    return true;
}

void vptrDynaArray::RemoveAt(int64_t nPos) {
    if (nPos < 0 || nPos >= static_cast<int64_t>(nAnzahl)) return;
    const auto n = static_cast<uint32_t>(nPos);
    std::memmove(&pSlots[n], &pSlots[n + 1], (nAnzahl - n - 1) * sizeof(DynaSlot));
    --nAnzahl;
}

void vptrDynaArray::RemoveAll() {
    DynaFree(pSlots);
    pSlots = nullptr;
    nAnzahl = 0;
    nKapazitaet = 0;
}

bool vptrDynaArray::Grow(uint32_t pos) {
    uint64_t nNeu = static_cast<uint64_t>(nAnzahl) + static_cast<uint64_t>(nZuwachs);
    if (static_cast<uint64_t>(pos) + 1 > nNeu) nNeu = static_cast<uint64_t>(pos) + 1;
    // Beyond the 32-bit count the allocation counts as failed.
    const bool bPasst = nNeu <= UINT32_MAX;
    if (pSlots == nullptr) {
        DynaSlot* me =
            bPasst ? static_cast<DynaSlot*>(DynaAlloc(nNeu * sizeof(DynaSlot))) : nullptr;
        if (!RUFWACHT_ASSERT_AT(me != nullptr, "me > 0", "DARRAY", 168)) return false;
        pSlots = me;
        // Never read before the caller writes them; filled so nothing is
        // left undefined.
        for (uint64_t k = 0; k < nNeu; ++k) pSlots[k] = dwLeer;
    } else {
        // The old slots move into the larger storage (copied, the old storage
        // freed); the gained slots get the fill value.
        DynaSlot* n =
            bPasst ? static_cast<DynaSlot*>(DynaRealloc(pSlots, nNeu * sizeof(DynaSlot))) : nullptr;
        if (!RUFWACHT_ASSERT_AT(n != nullptr, "n > 0", "DARRAY", 168)) return false;
        pSlots = n;
        for (uint64_t k = nKapazitaet; k < nNeu; ++k) pSlots[k] = dwLeer;
    }
    nKapazitaet = static_cast<uint32_t>(nNeu);
    return true;
}
