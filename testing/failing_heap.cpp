// SPDX-License-Identifier: GPL-3.0-or-later
// Test heap that fails after a set number of allocations.
#include "testing/failing_heap.h"

#include <cstdlib>

namespace {
int nRest = 0;
int nVersuche = 0;

void* CountedAlloc(void* pOld, size_t nBytes) {
    ++nVersuche;
    if (nRest <= 0) return nullptr;
    --nRest;
    return std::realloc(pOld, nBytes);
}
}  // namespace

FailingHeap::FailingHeap(int nErlaubt) {
    nRest = nErlaubt;
    nVersuche = 0;
    pVorher = SetDynaAllocHook(CountedAlloc);
}

FailingHeap::~FailingHeap() {
    SetDynaAllocHook(pVorher);
}

int FailingHeap::GetVersuche() const {
    return nVersuche;
}
