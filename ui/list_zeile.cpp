// Formatting of the call list's lines.
#include "ui/list_zeile.h"

#include <cstdio>
#include <ctime>

// Turns a call record into the text of one list line: number with optional suffixes, name, then
// time. ListZeileFormatieren fills the time text first, because it is the last column of the line;
// the caller gets both buffers back.
void ZeitTextFormatieren(int32_t tZeit, uint16_t bLargeMode, char (&szZeitText)[100]) {
    std::time_t t = static_cast<std::time_t>(tZeit);
    std::tm tmZeit{};
    // After strftime returns 0 the buffer's contents are undefined, so both failures end in an
    // empty string.
    if (localtime_r(&t, &tmZeit) == nullptr ||
        std::strftime(szZeitText, sizeof szZeitText, bLargeMode ? "%H:%M %d.%m" : "%H:%M  %d.%m.%y",
                      &tmZeit) == 0)
        szZeitText[0] = '\0';
}

void ListZeileFormatieren(const AnrufEintrag& anruf, const ListZeileArt& art,
                          char (&szZeitText)[100], char (&szListZeile)[150]) {
    ZeitTextFormatieren(anruf.tZeit, art.bLargeMode, szZeitText);

    // The record's texts may come from a file: never read past their buffers.
    char szNummerText[64];
    int nLen = std::snprintf(szNummerText, sizeof szNummerText, "%.*s",
                             int(sizeof anruf.szRufNr - 1), anruf.szRufNr);
    auto anhaengen = [&](const char* pszFormat, auto... args) {
        // snprintf returns the length the full text would have had, so nLen can pass 64 after a
        // cut. Without this test the remaining size would wrap to a huge value.
        if (nLen >= 0 && nLen < int(sizeof szNummerText))
            nLen +=
                std::snprintf(szNummerText + nLen, sizeof szNummerText - nLen, pszFormat, args...);
    };
    if (art.bGerufeneEAZ && anruf.szEAZ[0] != '\0')
        anhaengen("->%.*s", int(sizeof anruf.szEAZ - 1), anruf.szEAZ);
    // With number "0301234", EAZ "5", service 1 and all three options on, the text becomes
    // "0301234->5 @1 X".
    if (art.bDienstAnzeigen) anhaengen(" @%d", int(anruf.nSI));
    if (art.bAbweisen) anhaengen(" X");

    char szName[sizeof anruf.szName];
    std::snprintf(szName, sizeof szName, "%.*s", int(sizeof anruf.szName - 1), anruf.szName);
    // The widths only pad: a longer number is not cut but pushes the later columns to the right.
    std::snprintf(szListZeile, sizeof szListZeile,
                  art.bLargeMode ? "%-19s %-19s %s" : "%-24s %-24s %s", szNummerText, szName,
                  szZeitText);
}
