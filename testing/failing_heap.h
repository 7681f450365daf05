// SPDX-License-Identifier: GPL-3.0-or-later
// For tests: while a FailingHeap lives, the arrays' heap hands out the given
// number of allocations and then fails every further one.
#pragma once

#include <cstddef>

#include "util/dyna_heap.h"

class FailingHeap {
public:
    explicit FailingHeap(int nErlaubt);
    ~FailingHeap();
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

    // The number of allocations asked for so far, failed ones included.
    int GetVersuche() const;

private:
    DynaAllocHook pVorher;
};
