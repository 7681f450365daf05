// Loading the number plugin on first use and calling it.
#include "monitor/geladene_nummern_bibliothek.h"

#include <string>

// Loads the plugin on the first question and passes numbers on to its two functions. Both
// questions go through Laden, which tries once and keeps the outcome. The handle is stored only
// when both functions were found, so a handle means both can be called, and the destructor gives
// it back.
GeladeneNummernBibliothek::GeladeneNummernBibliothek(LibraryLoader& rL, const char* sz)
    : rLoader(rL), szDatei(sz) {}

GeladeneNummernBibliothek::~GeladeneNummernBibliothek() {
    if (hBibliothek) rLoader.FreeLibrary(hBibliothek);
}

bool GeladeneNummernBibliothek::Laden() {
    if (bVersucht) return hBibliothek != nullptr;
    // Set before the attempt, so a failed load is not repeated for each number.
    bVersucht = true;
    uint16_t wFehler = 0;
    LibraryLoader::Handle h = rLoader.LoadLibrary(szDatei, &wFehler);
    if (!h) return false;
    pKanonisch = reinterpret_cast<RufwachtNummerKanonischFn>(
        rLoader.GetProcAddress(h, "RufwachtNummerKanonisch"));
    pOrt = reinterpret_cast<RufwachtNummerOrtFn>(rLoader.GetProcAddress(h, "RufwachtNummerOrt"));
    if (!pKanonisch || !pOrt) {
        rLoader.FreeLibrary(h);
        pKanonisch = nullptr;
        pOrt = nullptr;
        return false;
    }
    hBibliothek = h;
    return true;
}

bool GeladeneNummernBibliothek::Kanonisch(std::string_view sZiffern, std::string_view sLand,
                                          std::string& strAus) {
    if (!Laden()) return false;
    // A string_view need not end in NUL, but the plugin takes C strings.
    const std::string strZiffern(sZiffern), strLand(sLand);
    char szAus[64];
    if (!pKanonisch(strZiffern.c_str(), strLand.c_str(), szAus, sizeof szAus)) return false;
    strAus.assign(szAus);
    // An empty text counts as no answer, though strAus is already overwritten.
    return !strAus.empty();
}

bool GeladeneNummernBibliothek::Ort(std::string_view sZiffern, std::string& strAus) {
    if (!Laden()) return false;
    const std::string strZiffern(sZiffern);
    char szAus[128];
    if (!pOrt(strZiffern.c_str(), szAus, sizeof szAus)) return false;
    strAus.assign(szAus);
    return !strAus.empty();
}
