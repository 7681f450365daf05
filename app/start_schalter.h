// SPDX-License-Identifier: GPL-3.0-or-later
// What the start of the program reads before anything else: the two
// command-line switches, the program directory from the module path and the
// large layout from the caption height.
#pragma once

#include <cstdint>
#include <string>

struct StartSchalter {
    uint16_t bDebug = 0;    // "DEBUG" anywhere in the command line
    uint16_t bNoLarge = 0;  // "NOLARGE" anywhere in the command line
};

// Converts the command line to upper case in place (every later reader sees
// it so) and looks for the switches as plain substrings, so "/debug",
// "-Debug" and "XDEBUGY" all count.
StartSchalter SchalterLesen(std::string& strKommandozeile);

// The directory of the program file with its trailing '/': the path cut
// after the last '/' at index 2 or later (index 1 is never looked at); a
// path without one stays whole.
std::string ProgDirAusModulPfad(const std::string& strModulPfad);

// The large layout: not switched off and the caption height minus the
// border height is 20 pixels or more.
uint16_t LargeModeBestimmen(uint16_t bNoLarge, int nCaptionHoehe, int nRahmenHoehe);
