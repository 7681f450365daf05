// SPDX-License-Identifier: GPL-3.0-or-later
// The table-driven library loader of the tests.
#include "testing/fake_library_loader.h"

// Finds libraries by exact name in the test's table and hands out the map entry's address as the
// handle, which GetProcAddress casts back, so an entry must stay in aFiles while its handle is
// used.
LibraryLoader::Handle FakeLibraryLoader::LoadLibrary(const char* pszFile, uint16_t* pwError) {
    aLoadCalls.push_back(pszFile ? pszFile : "");
    auto it = aFiles.find(pszFile ? pszFile : "");
    uint16_t wError = it == aFiles.end() ? kLoadErrorFileNotFound : it->second.wLoadError;
    if (pwError) *pwError = wError;
    if (wError) return nullptr;
    ++nLoaded;
    return &it->second;
}

void* FakeLibraryLoader::GetProcAddress(Handle hLibrary, const char* pszProc) {
    if (!hLibrary || !pszProc) return nullptr;
    auto* pLib = static_cast<Library*>(hLibrary);
    auto it = pLib->aEntries.find(pszProc);
    return it == pLib->aEntries.end() ? nullptr : it->second;
}

void FakeLibraryLoader::FreeLibrary(Handle hLibrary) {
    // Only the count drops; the entry stays and can be loaded again.
    if (hLibrary) --nLoaded;
}
