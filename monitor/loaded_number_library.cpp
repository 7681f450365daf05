// Loading the number plugin on first use and calling it.
#include "monitor/loaded_number_library.h"

#include <string>

// Both questions go through Load, which looks up the plugin's two entry points on the first call
// and remembers the outcome, so a failed load is not tried again. An answer lands in a local
// buffer first and reaches strOut only when the plugin reports success; an empty text still counts
// as no answer.
LoadedNumberLibrary::LoadedNumberLibrary(LibraryLoader& rL, const char* sz)
    : rLoader(rL), szFile(sz) {}

LoadedNumberLibrary::~LoadedNumberLibrary() {
    if (hLibrary) rLoader.FreeLibrary(hLibrary);
}

bool LoadedNumberLibrary::Load() {
    if (bTried) return hLibrary != nullptr;
    bTried = true;
    uint16_t wError = 0;
    LibraryLoader::Handle h = rLoader.LoadLibrary(szFile, &wError);
    if (!h) return false;
    pCanonical = reinterpret_cast<RufwachtNumberCanonicalFn>(
        rLoader.GetProcAddress(h, "RufwachtNumberCanonical"));
    pPlace =
        reinterpret_cast<RufwachtNumberPlaceFn>(rLoader.GetProcAddress(h, "RufwachtNumberPlace"));
    // One missing entry point fails the whole load: hLibrary stays null, so the destructor does
    // not free the handle a second time.
    if (!pCanonical || !pPlace) {
        rLoader.FreeLibrary(h);
        pCanonical = nullptr;
        pPlace = nullptr;
        return false;
    }
    hLibrary = h;
    return true;
}

bool LoadedNumberLibrary::Canonical(std::string_view sDigits, std::string_view sCountry,
                                    std::string& strOut) {
    if (!Load()) return false;
    // The entry points take NUL-terminated text, which a string_view does not promise.
    const std::string strDigits(sDigits), strCountry(sCountry);
    char szOut[64];
    if (!pCanonical(strDigits.c_str(), strCountry.c_str(), szOut, sizeof szOut)) return false;
    strOut.assign(szOut);
    return !strOut.empty();
}

bool LoadedNumberLibrary::Place(std::string_view sDigits, std::string& strOut) {
    if (!Load()) return false;
    const std::string strDigits(sDigits);
    char szOut[128];
    if (!pPlace(strDigits.c_str(), szOut, sizeof szOut)) return false;
    strOut.assign(szOut);
    return !strOut.empty();
}
