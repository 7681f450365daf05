// SPDX-License-Identifier: GPL-3.0-or-later
// The dynamic arrays' heap with its replaceable allocation.
#include "util/dyna_heap.h"

#include <cstdlib>
#include <utility>

namespace {
// Sends both kinds of allocation through one replaceable function pointer, with realloc as the
// fallback. DynaAlloc passes a null old block, so a hook needs only one signature; DynaFree
// bypasses the hook.
DynaAllocHook pAllocHook = nullptr;
}

void* DynaAlloc(size_t nBytes) {
    return DynaRealloc(nullptr, nBytes);
}

void* DynaRealloc(void* pOld, size_t nBytes) {
    return pAllocHook ? pAllocHook(pOld, nBytes) : std::realloc(pOld, nBytes);
}

void DynaFree(void* p) {
    std::free(p);
}

DynaAllocHook SetDynaAllocHook(DynaAllocHook hook) {
    return std::exchange(pAllocHook, hook);
}
