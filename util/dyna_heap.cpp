// The dynamic arrays' heap with its replaceable allocation.
#include "util/dyna_heap.h"

#include <cstdlib>
#include <utility>

namespace {
DynaAllocHook pAllocHook = nullptr;
}

void* DynaAlloc(size_t nBytes) {
    return pAllocHook ? pAllocHook(nBytes) : std::malloc(nBytes);
}

void DynaFree(void* p) {
    std::free(p);
}

DynaAllocHook SetDynaAllocHook(DynaAllocHook hook) {
    return std::exchange(pAllocHook, hook);
}
