// SPDX-License-Identifier: GPL-3.0-or-later
// Text fields of the records: bounded copies into fixed-size buffers that
// never hold a byte the data files use to end a field or a record, and the
// reading of 16-bit decimal numbers the way the files have always held them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// True for the bytes that end a text field: '|' separates fields in the data
// and action files, CR and LF end their lines, NUL ends every text.
inline bool IstFeldEnde(char c) {
    return c == '|' || c == '\r' || c == '\n' || c == '\0';
}

// Copies sText into pFeld (nGroesse bytes including the NUL): the text ends
// at its first field-ending byte and at nGroesse - 1 characters. Returns the
// number of characters kept.
// (Inline: the data file's reading copies three fields per line.)
inline size_t FeldSetzen(char* pFeld, size_t nGroesse, std::string_view sText) {
    if (nGroesse == 0) return 0;
    size_t n = 0;
    while (n + 1 < nGroesse && n < sText.size() && !IstFeldEnde(sText[n])) {
        pFeld[n] = sText[n];
        ++n;
    }
    std::memset(pFeld + n, 0, nGroesse - n);
    return n;
}

template <size_t N>
size_t FeldSetzen(char (&szFeld)[N], std::string_view sText) {
    return FeldSetzen(szFeld, N, sText);
}

// The text of a NUL-terminated field, bounded by the field's size even if
// its terminator was lost.
template <size_t N>
std::string_view FeldText(const char (&szFeld)[N]) {
    size_t n = 0;
    while (n < N && szFeld[n] != '\0') ++n;
    return std::string_view(szFeld, n);
}

// Reads a decimal number as the files' 16-bit readers do: leading blanks
// skipped, an optional sign, then digits; the value wraps at 16 bits.
// Returns false (nWert untouched) when no digit follows.
inline bool ZahlLesen(std::string_view sText, uint16_t& wWert) {
    size_t i = 0;
    while (i < sText.size() && (sText[i] == ' ' || (sText[i] >= '\t' && sText[i] <= '\r'))) ++i;
    bool bMinus = false;
    if (i < sText.size() && (sText[i] == '+' || sText[i] == '-')) {
        bMinus = sText[i] == '-';
        ++i;
    }
    if (i >= sText.size() || sText[i] < '0' || sText[i] > '9') return false;
    uint16_t w = 0;
    for (; i < sText.size() && sText[i] >= '0' && sText[i] <= '9'; ++i)
        w = uint16_t(w * 10u + unsigned(sText[i] - '0'));
    wWert = bMinus ? uint16_t(0u - w) : w;
    return true;
}
inline bool ZahlLesen(std::string_view sText, int16_t& nWert) {
    uint16_t w = 0;
    if (!ZahlLesen(sText, w)) return false;
    nWert = int16_t(w);
    return true;
}

// Walks a chain of numbers in a line as the file headers hold them: the
// first is read at nStart; each further one from the first blank after the
// first character of the previous one, as long as that blank exists and
// more text follows it. Calls fLesen(i, text from there) for i = 0 .. up to
// nMax - 1.
template <class F>
void ZahlenKette(std::string_view sZeile, size_t nStart, int nMax, F fLesen) {
    size_t p = nStart;
    for (int i = 0; i < nMax && p < sZeile.size(); ++i) {
        fLesen(i, sZeile.substr(p));
        size_t q = sZeile.find(' ', p + 1);
        if (q == std::string_view::npos || q + 1 >= sZeile.size()) break;
        p = q;
    }
}
