// SPDX-License-Identifier: GPL-3.0-or-later
// Formatting of the call list's lines.
#include "monitor/list_line.h"

#include <cstdio>
#include <ctime>

void ZeitTextFormatieren(int32_t tZeit, uint16_t bLargeMode, char (&szZeitText)[100]) {
    std::time_t t = static_cast<std::time_t>(tZeit);
    std::tm tmZeit{};
    if (localtime_r(&t, &tmZeit) == nullptr ||
        std::strftime(szZeitText, sizeof szZeitText, bLargeMode ? "%H:%M %d.%m" : "%H:%M  %d.%m.%y",
                      &tmZeit) == 0)
        szZeitText[0] = '\0';
}

void ListZeileFormatieren(const AnrufEintrag& anruf, const ListZeileArt& art,
                          char (&szZeitText)[100], char (&szListZeile)[150]) {
    ZeitTextFormatieren(anruf.tZeit, art.bLargeMode, szZeitText);

    // The record's texts may come from a file: never read past their buffers.
    char szEAZ[sizeof anruf.szEAZ + 2] = "";
    if (art.bGerufeneEAZ && anruf.szEAZ[0] != '\0')
        std::snprintf(szEAZ, sizeof szEAZ, "->%.*s", int(sizeof anruf.szEAZ - 1), anruf.szEAZ);
    char szDienst[16] = "";
    if (art.bDienstAnzeigen) std::snprintf(szDienst, sizeof szDienst, " @%d", int(anruf.nSI));
    char szNummerText[64];
    std::snprintf(szNummerText, sizeof szNummerText, "%.*s%s%s%s", int(sizeof anruf.szRufNr - 1),
                  anruf.szRufNr, szEAZ, szDienst, art.bAbweisen ? " X" : "");

    char szName[sizeof anruf.szName];
    std::snprintf(szName, sizeof szName, "%.*s", int(sizeof anruf.szName - 1), anruf.szName);
    std::snprintf(szListZeile, sizeof szListZeile,
                  art.bLargeMode ? "%-19s %-19s %s" : "%-24s %-24s %s", szNummerText, szName,
                  szZeitText);
}
