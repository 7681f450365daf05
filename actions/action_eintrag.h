// SPDX-License-Identifier: GPL-3.0-or-later
// One action (160 bytes, copied whole): a number pattern with an optional
// service filter and the command line started for the calls it fits.
#pragma once

#include <cstdint>

struct ActionEintrag {
    char szRufNr[26];  // pattern: number, number*, ->EAZ, number*->EAZ; entry 0 "<andere Anrufe>"
    int16_t nDienst;   // service indicator the call must carry; 0 = every service
    char szProgramm[132];  // command line; empty or beginning with '*': starts nothing
};
static_assert(sizeof(ActionEintrag) == 160);

// The pattern of the fallback entry, entry 0 of every action list.
inline constexpr const char szAndereAnrufe[] = "<andere Anrufe>";

// The longest pattern and command line an entry keeps.
inline constexpr int nMusterLaenge = 25;
inline constexpr int nProgrammLaenge = 128;
