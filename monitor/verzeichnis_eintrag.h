// SPDX-License-Identifier: GPL-3.0-or-later
// One caller-directory entry (53 bytes, copied whole) and the number rule
// that decides whether an entry's pattern and service fit a call.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct VerzeichnisEintrag {
    char szNummer[22];   // number pattern: digits, optionally a '*' prefix wildcard
    char szName[27];     // the caller's name
    int16_t nDienst;     // service indicator the call must carry; 0 = every service
    uint16_t bAbweisen;  // refuse the caller with busy
};
#pragma pack(pop)
static_assert(sizeof(VerzeichnisEintrag) == 53);

// The name given to callers that no entry names; entries whose name begins
// with szPlatzhalterAnfang live only in memory and are never saved.
inline constexpr const char szAnruferUnbekannt[] = "<Anrufer unbekannt>";
inline constexpr const char szPlatzhalterAnfang[] = "<Anruf";

// Whether an entry is an unsaved placeholder (its name begins with "<Anruf").
bool IstPlatzhalter(const VerzeichnisEintrag& e);

// Whether the entry's line can be written to the data file and read back
// as a directory line: its number must not begin with '#' or '$'.
bool IstSpeicherbar(const VerzeichnisEintrag& e);

// 1 when pattern szMuster with entry service nEintragDienst fits the number
// szNummer of a call with service nRufDienst, else 0. One leading '0' is
// dropped on each side; the first '*' in the pattern makes the characters
// before it a prefix (the rest of the pattern is ignored), otherwise both
// texts must be equal; an entry service of 0 fits every call.
int Passt(const char* szNummer, int16_t nRufDienst, const char* szMuster, int16_t nEintragDienst);
