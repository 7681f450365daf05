// SPDX-License-Identifier: GPL-3.0-or-later
// The library loader: loads a shared library by file name, finds its entry
// points by name and unloads it (LoadLibrary, GetProcAddress, FreeLibrary).
// Load failures are reported with the Windows load error codes.
#pragma once

#include <cstdint>

// Windows load error codes the loader reports.
inline constexpr uint16_t kLoadErrorFileNotFound = 2;
inline constexpr uint16_t kLoadErrorBadFormat = 11;

class LibraryLoader {
public:
    using Handle = void*;

    virtual ~LibraryLoader() = default;

    // The library's handle, or null with *pwError set to the load error code.
    virtual Handle LoadLibrary(const char* pszFile, uint16_t* pwError) = 0;
    // The entry point's address, or null when the library has no such entry.
    virtual void* GetProcAddress(Handle hLibrary, const char* pszProc) = 0;
    virtual void FreeLibrary(Handle hLibrary) = 0;
};
