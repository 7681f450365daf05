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
    pPlace =
        reinterpret_cast<RufwachtNumberPlaceFn>(rLoader.GetProcAddress(h, "RufwachtNumberPlace"));
    if (!pPlace) {
        rLoader.FreeLibrary(h);
        return false;
    }
    hLibrary = h;
    return true;
}

bool LoadedNumberLibrary::Place(std::string_view sDigits, std::string& strOut) {
    if (!Load()) return false;
    const std::string strDigits(sDigits);
    char szOut[128];
    if (!pPlace(strDigits.c_str(), szOut, sizeof szOut)) return false;
    strOut.assign(szOut);
    return !strOut.empty();
}
