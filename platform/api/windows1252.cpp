// Windows-1252 to UTF-8: bytes below 0x80 stay, 0xA0 to 0xFF are Latin-1,
// 0x80 to 0x9F map to the code page's extra characters (the five unused
// positions become U+FFFD for a terminal, their C1 character for a name).
#include "platform/api/windows1252.h"

#include <cstdint>

namespace {

// Indexed by the byte minus 0x80, so entry 0 gives 0x80 -> U+20AC. The value 0xFFFD marks an
// undefined position, and both directions of the conversion test for it, so no defined entry may
// use it.
const uint16_t kHighRow[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                               0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Writes at most three bytes, which is enough because Convert passes only single bytes and table
// entries, all at most 0xFFFF. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& str, unsigned c) {
    if (c < 0x80) {
        str += char(c);
    } else if (c < 0x800) {
        str += char(0xC0 | (c >> 6));
        str += char(0x80 | (c & 0x3F));
    } else {
        str += char(0xE0 | (c >> 12));
        str += char(0x80 | ((c >> 6) & 0x3F));
        str += char(0x80 | (c & 0x3F));
    }
}

std::string Convert(const char* pData, size_t nLen, bool bUndefinedAsC1) {
    std::string str;
    str.reserve(nLen);
    for (size_t i = 0; i < nLen; ++i) {
        unsigned c = static_cast<unsigned char>(pData[i]);
        // With bUndefinedAsC1 an undefined byte skips the table and keeps its own number: 0x81 is
        // written as C2 81, otherwise as EF BF BD.
        if (c >= 0x80 && c < 0xA0 && (kHighRow[c - 0x80] != 0xFFFD || !bUndefinedAsC1))
            c = kHighRow[c - 0x80];
        AppendUtf8(str, c);
    }
    return str;
}

}  // namespace

std::string Windows1252ToUtf8(const char* pData, size_t nLen) {
    return Convert(pData, nLen, false);
}

std::string Windows1252NameToUtf8(std::string_view s) {
    return Convert(s.data(), s.size(), true);
}

std::string Utf8ToWindows1252(std::string_view s) {
    std::string str;
    str.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c0 = static_cast<unsigned char>(s[i]);
        unsigned c = c0;
        size_t n = 1;
        // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms; they end
        // in the '?' branch below together with stray continuation bytes.
        if (c0 >= 0xC2 && c0 < 0xE0) {
            n = 2;
            c = c0 & 0x1F;
        } else if (c0 >= 0xE0 && c0 < 0xF0) {
            n = 3;
            c = c0 & 0x0F;
        } else if (c0 >= 0xF0 && c0 < 0xF5) {
            n = 4;
            c = c0 & 0x07;
        } else if (c0 >= 0x80) {
            str += '?';
            ++i;
            continue;
        }
        // The length check has to come before the loop, which reads s[i + k] without a check of
        // its own.
        bool bOk = i + n <= s.size();
        for (size_t k = 1; bOk && k < n; ++k) {
            const unsigned char cx = static_cast<unsigned char>(s[i + k]);
            bOk = (cx & 0xC0) == 0x80;
            c = (c << 6) | (cx & 0x3F);
        }
        if (!bOk) {
            str += '?';
            // Only the lead byte is skipped, so the byte that broke the sequence is read again as
            // a start: C3 28 gives "?(".
            ++i;
            continue;
        }
        i += n;
        // U+0080 to U+009F are left out here, since those byte values stand for other characters
        // in the code page.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            str += char(c);
            continue;
        }
        char cOut = '?';
        // U+FFFD is excluded because it would match the table's undefined positions and come out
        // as one of their bytes.
        for (unsigned k = 0; k < 32; ++k)
            if (kHighRow[k] == c && c != 0xFFFD) cOut = char(0x80 + k);
        str += cOut;
    }
    return str;
}
