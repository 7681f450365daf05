// SPDX-License-Identifier: GPL-3.0-or-later
// The call record (61 bytes, copied whole) that the list, the log, the
// actions and the DDE service share, and the leading-zero rule that
// completes a caller's number before anything else looks at it.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct AnrufEintrag {
    char szRufNr[22];  // the caller's number after the leading-zero rule; empty: no number
    char szName[27];   // the directory name or "<Anrufer unbekannt>"
    char szEAZ[6];     // the called EAZ digit as text, or empty
    int16_t nSI;       // service indicator, 0 to 255
    int32_t tZeit;     // seconds since 1 January 1970
};
#pragma pack(pop)
static_assert(sizeof(AnrufEintrag) == 61);

// The leading-zero rule: a number that begins with a digit other than '0'
// and has at least nNullAbLaenge characters gets a '0' in front. The number
// as the network sent it ends at its first field-ending byte ('|', CR, LF);
// the result is cut to the 21 characters of szRufNr.
void NullVoranstellen(const char* szNummer, int16_t nNullAbLaenge, char (&szRufNr)[22]);
