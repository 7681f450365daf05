// Bounded field copies and the files' 16-bit number reading.
#include "monitor/feld_text.h"

#include <cstring>

// Copies text into fixed-size fields and reads 16-bit decimal numbers: the copy stops before the
// first byte for which this test holds, and the signed number reader goes through the unsigned
// one.
bool IstFeldEnde(char c) {
    return c == '|' || c == '\r' || c == '\n' || c == '\0';
}

size_t FeldSetzen(char* pFeld, size_t nGroesse, std::string_view sText) {
    if (nGroesse == 0) return 0;
    size_t n = 0;
    while (n + 1 < nGroesse && n < sText.size() && !IstFeldEnde(sText[n])) {
        pFeld[n] = sText[n];
        ++n;
    }
    // Clearing the whole rest ends the text and leaves no bytes of a longer earlier one.
    std::memset(pFeld + n, 0, nGroesse - n);
    return n;
}

static bool IstLeer(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool ZahlLesen(std::string_view sText, uint16_t& wWert) {
    size_t i = 0;
    while (i < sText.size() && IstLeer(sText[i])) ++i;
    bool bMinus = false;
    if (i < sText.size() && (sText[i] == '+' || sText[i] == '-')) {
        bMinus = sText[i] == '-';
        ++i;
    }
    if (i >= sText.size() || sText[i] < '0' || sText[i] > '9') return false;
    uint16_t w = 0;
    for (; i < sText.size() && sText[i] >= '0' && sText[i] <= '9'; ++i)
        w = uint16_t(w * 10u + unsigned(sText[i] - '0'));
    // The sign is applied modulo 65536: "-1" gives 65535, which the signed overload turns back
    // into -1.
    wWert = bMinus ? uint16_t(0u - w) : w;
    return true;
}

bool ZahlLesen(std::string_view sText, int16_t& nWert) {
    uint16_t w = 0;
    if (!ZahlLesen(sText, w)) return false;
    nWert = int16_t(w);
    return true;
}
