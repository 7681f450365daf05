// SPDX-License-Identifier: GPL-3.0-or-later
// The one builder of a call record for tests: number, name, EAZ text,
// service indicator and time, each cut to its field.
#pragma once

#include <cstdint>
#include <cstring>

#include "monitor/anruf_eintrag.h"

inline AnrufEintrag TestCall(const char* szRufNr, const char* szName = "", const char* szEAZ = "",
                             int16_t nSI = 1, int32_t tZeit = 0) {
    AnrufEintrag a{};
    std::strncpy(a.szRufNr, szRufNr, sizeof a.szRufNr - 1);
    std::strncpy(a.szName, szName, sizeof a.szName - 1);
    std::strncpy(a.szEAZ, szEAZ, sizeof a.szEAZ - 1);
    a.nSI = nSI;
    a.tZeit = tZeit;
    return a;
}
