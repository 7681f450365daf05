// SPDX-License-Identifier: GPL-3.0-or-later
// The list line of a call as the main window shows it: number text (with
// the called EAZ, the service and the refusal mark when asked for), name and
// time of the call, in fixed-width columns for the fixed-pitch list font.
#pragma once

#include <cstdint>

#include "monitor/anruf_eintrag.h"

inline constexpr const char szUnbekannt[] = "<Anrufer unbekannt>";

// What the line shows beside number, name and time.
struct ListZeileArt {
    uint16_t bGerufeneEAZ = 0;     // "->" and the called EAZ
    uint16_t bDienstAnzeigen = 0;  // " @" and the service indicator
    uint16_t bAbweisen = 0;        // " X": the caller is refused (only when the call comes)
    uint16_t bLargeMode = 0;       // the large layout: narrower columns, shorter time
};

// The time of the call in local time: "%H:%M %d.%m" in the large layout,
// else "%H:%M  %d.%m.%y".
void ZeitTextFormatieren(int32_t tZeit, uint16_t bLargeMode, char (&szZeitText)[100]);

// Formats the time text into szZeitText and the whole line into szListZeile.
void ListZeileFormatieren(const AnrufEintrag& anruf, const ListZeileArt& art,
                          char (&szZeitText)[100], char (&szListZeile)[150]);
