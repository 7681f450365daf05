// SPDX-License-Identifier: GPL-3.0-or-later
// Whether memory that another party handed over (a driver's message or data
// block behind a far pointer) can be read, asked before it is read, so that
// a bad address gives a refusal instead of a crash.
#pragma once

#include <cstddef>

class MemoryProbe {
public:
    virtual ~MemoryProbe() = default;

    // True when all nLen bytes from p on can be read; null is never
    // readable, an empty range at a non-null address always is.
    virtual bool IsReadable(const void* p, size_t nLen) = 0;
};
