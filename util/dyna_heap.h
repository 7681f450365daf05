// SPDX-License-Identifier: GPL-3.0-or-later
// The heap of the dynamic arrays: slot storage and records come from here.
// Tests replace the allocation to make it fail and see the arrays' checks.
#pragma once

#include <cstddef>

// Allocates nBytes (pOld null) or moves pOld into a block of nBytes; nullptr
// when no memory is left, pOld then unchanged. As realloc.
using DynaAllocHook = void* (*)(void* pOld, size_t nBytes);

// nBytes from the general heap, or nullptr when none is left.
void* DynaAlloc(size_t nBytes);
// pOld's contents in a block of nBytes (pOld is released), or nullptr with
// pOld untouched.
void* DynaRealloc(void* pOld, size_t nBytes);
void DynaFree(void* p);

// Installs an allocation in place of the general heap's (nullptr puts that
// back) and returns the one it replaces. Memory it hands out is released with
// DynaFree, so it must come from malloc or realloc.
DynaAllocHook SetDynaAllocHook(DynaAllocHook hook);
