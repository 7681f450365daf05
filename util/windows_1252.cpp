// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 and Unicode: the code page's table for 0x80..0x9F, Latin-1
// for the rest.
#include "util/windows_1252.h"

namespace {

// 0x80..0x9F; an undefined position holds its own number (a C1 control).
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a code point, or -1.
int ByteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

char32_t Windows1252ToCodePoint(uint8_t c) {
    if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
    return c;
}

bool bWindows1252Undefined(uint8_t c) {
    return c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == c;
}

char CodePointToWindows1252(char32_t c) {
    const int b = ByteOf(c);
    return b < 0 ? '?' : char(b);
}

bool bInWindows1252(char32_t c) {
    return ByteOf(c) >= 0;
}

void AppendUtf8(std::string& str, char32_t c) {
    if (c < 0x80) {
        str += char(c);
    } else if (c < 0x800) {
        str += char(0xC0 | (c >> 6));
        str += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        str += char(0xE0 | (c >> 12));
        str += char(0x80 | ((c >> 6) & 0x3F));
        str += char(0x80 | (c & 0x3F));
    } else {
        str += char(0xF0 | (c >> 18));
        str += char(0x80 | ((c >> 12) & 0x3F));
        str += char(0x80 | ((c >> 6) & 0x3F));
        str += char(0x80 | (c & 0x3F));
    }
}

std::string Utf8ToWindows1252(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        size_t n = c < 0x80                 ? 0
                   : c >= 0xC2 && c <= 0xDF ? 1
                   : c >= 0xE0 && c <= 0xEF ? 2
                   : c >= 0xF0 && c <= 0xF4 ? 3
                                            : 4;
        char32_t u = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        bool bOk = n < 4;
        for (size_t k = 1; bOk && k <= n; ++k) {
            if (i + k >= s.size() || (uint8_t(s[i + k]) & 0xC0) != 0x80) {
                bOk = false;
                break;
            }
            u = (u << 6) | (uint8_t(s[i + k]) & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are broken too.
        if (bOk && ((n == 2 && u < 0x800) || (n == 3 && (u < 0x10000 || u > 0x10FFFF)) ||
                    (u >= 0xD800 && u <= 0xDFFF)))
            bOk = false;
        if (!bOk) {
            r += '?';
            ++i;
            continue;
        }
        r += CodePointToWindows1252(u);
        i += n + 1;
    }
    return r;
}

std::string Windows1252ToUtf8(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s) AppendUtf8(r, Windows1252ToCodePoint(uint8_t(c)));
    return r;
}

std::string Windows1252ForTerminal(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        AppendUtf8(r, bWindows1252Undefined(uint8_t(c)) ? char32_t(0xFFFD)
                                                        : Windows1252ToCodePoint(uint8_t(c)));
    return r;
}
