// The phone-number library as the program uses it: our plugin
// "librufwacht_phonenumber.so", which links libphonenumber and its geocoder, is
// loaded by the library loader on the first number that needs it, so the
// program starts without them. When it cannot be loaded, no place is named.
#pragma once

#include <cstddef>

#include "monitor/number_library.h"
#include "platform/api/library_loader.h"

inline constexpr const char szNumberLibrary[] = "librufwacht_phonenumber.so";

// The plugin's entry point (C linkage): writes a NUL-terminated text of at
// most nOut - 1 bytes to pOut and returns 1, or returns 0.
//   int RufwachtNumberPlace(const char* szDigits, char* pOut, size_t nOut);
using RufwachtNumberPlaceFn = int (*)(const char*, char*, size_t);

class LoadedNumberLibrary : public NumberLibrary {
public:
    // The loader must outlive this object; nothing is loaded yet.
    explicit LoadedNumberLibrary(LibraryLoader& rLoader, const char* szFile = szNumberLibrary);
    ~LoadedNumberLibrary() override;

    LoadedNumberLibrary(const LoadedNumberLibrary&) = delete;
    LoadedNumberLibrary& operator=(const LoadedNumberLibrary&) = delete;

    bool Place(std::string_view sDigits, std::string& strOut) override;

    // Whether the plugin has been loaded (a load is tried once only).
    bool Loaded() const { return hLibrary != nullptr; }

private:
    bool Load();

    LibraryLoader& rLoader;
    const char* szFile;
    bool bTried = false;
    LibraryLoader::Handle hLibrary = nullptr;
    RufwachtNumberPlaceFn pPlace = nullptr;
};
