// The phone-number library as the program uses it: our plugin
// "librufwacht_nummern.so", which links libphonenumber and its geocoder, is
// loaded by the library loader on the first number that needs it, so the
// program starts without them. When it cannot be loaded, every question
// answers false and the plain rule of NummernForm stands in.
#pragma once

#include <cstddef>

#include "monitor/nummern_bibliothek.h"
#include "platform/api/library_loader.h"

inline constexpr const char szNummernBibliothek[] = "librufwacht_nummern.so";

// The plugin's entry points (C linkage): each writes a NUL-terminated text of
// at most nAus - 1 bytes to pAus and returns 1, or returns 0.
//   int RufwachtNummerKanonisch(const char* szZiffern, const char* szLand,
//                               char* pAus, size_t nAus);
//   int RufwachtNummerOrt(const char* szZiffern, char* pAus, size_t nAus);
using RufwachtNummerKanonischFn = int (*)(const char*, const char*, char*, size_t);
using RufwachtNummerOrtFn = int (*)(const char*, char*, size_t);

class GeladeneNummernBibliothek : public NummernBibliothek {
public:
    // The loader must outlive this object; nothing is loaded yet.
    explicit GeladeneNummernBibliothek(LibraryLoader& rLoader,
                                       const char* szDatei = szNummernBibliothek);
    ~GeladeneNummernBibliothek() override;

    GeladeneNummernBibliothek(const GeladeneNummernBibliothek&) = delete;
    GeladeneNummernBibliothek& operator=(const GeladeneNummernBibliothek&) = delete;

    bool Kanonisch(std::string_view sZiffern, std::string_view sLand, std::string& strAus) override;
    bool Ort(std::string_view sZiffern, std::string& strAus) override;

    // Whether the plugin has been loaded (a load is tried once only).
    bool Geladen() const { return hBibliothek != nullptr; }

private:
    bool Laden();

    LibraryLoader& rLoader;
    const char* szDatei;
    bool bVersucht = false;
    LibraryLoader::Handle hBibliothek = nullptr;
    RufwachtNummerKanonischFn pKanonisch = nullptr;
    RufwachtNummerOrtFn pOrt = nullptr;
};
