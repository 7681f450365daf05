// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line switches, the program directory and the layout choice.
#include "app/start_schalter.h"

// Works out the start options from plain values, without asking the system. Upper-casing comes
// before the searches, which look for capitals, and keeps the length, so the caller can copy the
// line back into its buffer.
StartSchalter SchalterLesen(std::string& strKommandozeile) {
    for (char& c : strKommandozeile)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    StartSchalter schalter;
    schalter.bDebug = strKommandozeile.find("DEBUG") != std::string::npos;
    schalter.bNoLarge = strKommandozeile.find("NOLARGE") != std::string::npos;
    return schalter;
}

std::string ProgDirAusModulPfad(const std::string& strModulPfad) {
    // The first i equals the size and fails the bounds check; stopping at 2 keeps the unsigned i
    // from wrapping.
    for (size_t i = strModulPfad.size(); i >= 2; --i)
        if (i < strModulPfad.size() && strModulPfad[i] == '/') return strModulPfad.substr(0, i + 1);
    return strModulPfad;
}

uint16_t LargeModeBestimmen(uint16_t bNoLarge, int nCaptionHoehe, int nRahmenHoehe) {
    return !bNoLarge && nCaptionHoehe - nRahmenHoehe >= 20;
}
