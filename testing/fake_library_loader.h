// SPDX-License-Identifier: GPL-3.0-or-later
// A library loader for tests: libraries are tables of entry points set up by
// the test, and a file can be made to fail with a chosen load error code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/api/library_loader.h"

class FakeLibraryLoader : public LibraryLoader {
public:
    struct Library {
        std::map<std::string, void*> aEntries;
        uint16_t wLoadError = 0;  // non-zero: loading fails with this code
    };

    Handle LoadLibrary(const char* pszFile, uint16_t* pwError) override;
    void* GetProcAddress(Handle hLibrary, const char* pszProc) override;
    void FreeLibrary(Handle hLibrary) override;

    // Files that can be loaded; any other name fails with code 2.
    std::map<std::string, Library> aFiles;
    std::vector<std::string> aLoadCalls;  // every name asked for, in order
    int nLoaded = 0;                      // libraries currently loaded
};
