// The call payload's JSON: written field by field, read by a small strict
// reader whose every step is bounded by the payload's length and a depth
// limit for values it passes over.
#include "lines/mqtt/payload/call_payload.h"

#include <cstdio>
#include <set>

#include "lines/mqtt/payload/windows_1252.h"

namespace lines {

namespace {

// Nested arrays and objects a passed-over value may have.
constexpr int kMaxDepth = 16;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so a leap day falls at its end and January and February
    // belong to the year before. 1970-01-01 becomes year 1969, giving era 4, yoe 369, doy 306 and
    // doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division rounds toward zero, so a negative year is shifted by 399 first to get the floor.
    // January of year 0 arrives here as -1 and must land in era -1 with yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // For months after February the -3 is added in unsigned arithmetic and wraps to the right
    // small number. March counts as month 0, and (153 * month + 2) / 5 gives the days before it:
    // 0, 31, 61, 92 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years. Day 0 becomes 719468, so era 4
// and doe 135080, then yoe 369, doy 306 and mp 10, which is January 1; the final (*pm <= 2) moves
// 1969 on to 1970.
void CivilFromDays(int64_t z, int64_t* py, unsigned* pm, unsigned* pd) {
    z += 719468;
    // Floor division again: days before the shifted origin must fall into the era below, or doe
    // would be negative and wrap as unsigned.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // The corrections take out the leap days of every 4 years, put back those of the centuries and
    // take out that of the 400th year, so dividing by 365 can't run one year ahead on the last day
    // of a leap cycle.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *pd = doy - (153 * mp + 2) / 5 + 1;
    *pm = mp < 10 ? mp + 3 : mp - 9;
    *py = int64_t(yoe) + era * 400 + (*pm <= 2);
}

bool bLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, since it indexes the table unchecked; ParseCallTime tests the month before it
// calls this.
unsigned DaysInMonth(int64_t y, unsigned m) {
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && bLeap(y) ? 29 : kDays[m - 1];
}

// Digits at s[i..i+n) as a number; false when one is no digit.
bool Digits(std::string_view s, size_t i, size_t n, unsigned* pn) {
    // Checked before any character is read. The fields read here have at most 4 digits, so v can't
    // overflow; *pn is written only when all are digits.
    if (i + n > s.size()) return false;
    unsigned v = 0;
    for (size_t k = i; k < i + n; ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        v = v * 10 + unsigned(s[k] - '0');
    }
    *pn = v;
    return true;
}

// Cuts before the conversion to UTF-8, where one byte is one character, so a cut can't split a
// multi-byte sequence. The limit is the one ToWindows1252 applies when reading.
std::string Cut(std::string_view s) {
    return std::string(s.substr(0, CallPayload::kMaxText));
}

// Writes the quotes as well. Only quotes, backslashes and control characters are escaped; the
// bytes of a multi-byte UTF-8 sequence pass through as they are.
void AppendJsonString(std::string& str, std::string_view sWindows1252) {
    str += '"';
    for (char c : Windows1252ToUtf8(sWindows1252)) {
        // char may be signed, and a byte such as 0xC3 would then be negative and be taken for a
        // control character below 0x20.
        const uint8_t u = uint8_t(c);
        if (c == '"' || c == '\\') {
            str += '\\';
            str += c;
        } else if (u < 0x20 || u == 0x7F) {
            char a[8];
            std::snprintf(a, sizeof a, "\\u%04x", u);
            str += a;
        } else {
            str += c;
        }
    }
    str += '"';
}

// The JSON text, read from the front. Every method leaves pos_ behind what
// it read; false means the text is no valid JSON (or no valid UTF-8).
class JsonReader {
public:
    // Keeps only a view: the text must outlive the reader.
    explicit JsonReader(std::string_view s) : s_(s) {}

    // Set when String stops at a bad UTF-8 sequence, so that callers can give that reason instead
    // of bad JSON. It is never reset; a reader is not used further after a failure.
    bool bBadUtf8 = false;

    void Space() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool bAtEnd() const { return pos_ == s_.size(); }
    size_t Pos() const { return pos_; }
    // Skips white space first and keeps it skipped even when c isn't there, so a caller may try
    // one character after another, as with ']' and then ','.
    bool Take(char c) {
        Space();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Looks at the next character after white space without consuming it. The '\0' at the end of
    // the text begins no JSON value, so the callers' checks fail on it without a test of their
    // own.
    char Next() {
        Space();
        return pos_ < s_.size() ? s_[pos_] : '\0';
    }

    // Gives the decoded code points, not the bytes, so that keys written with escapes compare
    // equal to plain ones. On failure *pstr may hold a part of the text.
    bool String(std::u32string* pstr) {
        if (!Take('"')) return false;
        pstr->clear();
        while (pos_ < s_.size()) {
            const uint8_t c = uint8_t(s_[pos_++]);
            if (c == '"') return true;
            // JSON allows control characters in a string only as escapes.
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!Escape(pstr)) return false;
            } else if (c < 0x80) {
                *pstr += char32_t(c);
            } else {
                char32_t u;
                if (!Utf8(c, &u)) {
                    bBadUtf8 = true;
                    return false;
                }
                *pstr += u;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    // A number by JSON's grammar; *pbInteger when it has neither fraction
    // nor exponent nor sign, *pnValue then its value (capped at 100000).
    bool Number(bool* pbInteger, int64_t* pnValue) {
        Space();
        const size_t nStart = pos_;
        bool bInteger = true;
        if (pos_ < s_.size() && s_[pos_] == '-') {
            bInteger = false;
            ++pos_;
        }
        if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return false;
        int64_t n = 0;
        // A leading zero stands alone. Of "07" only the 0 is read, and the caller then fails
        // because it finds a 7 where a comma or bracket should be.
        if (s_[pos_] == '0') {
            ++pos_;
        } else {
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
                // Digits past the cap are still consumed but no longer added, so a number of any
                // length can't overflow n. It can reach 999999 at most before the cap below.
                if (n < 100000) n = n * 10 + (s_[pos_] - '0');
                ++pos_;
            }
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            bInteger = false;
            ++pos_;
            if (!DigitRun()) return false;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            bInteger = false;
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!DigitRun()) return false;
        }
        *pbInteger = bInteger;
        *pnValue = n > 100000 ? 100000 : n;
        return pos_ > nStart;
    }

    // Matches just the word itself; in "truex" the x is left behind and fails the caller's next
    // Take.
    bool Literal(std::string_view sWord) {
        Space();
        if (s_.substr(pos_, sWord.size()) != sWord) return false;
        pos_ += sWord.size();
        return true;
    }

    // Any value, passed over.
    bool Skip(int nDepth) {
        // The value itself is depth 0 and each level inside adds one. The limit bounds the
        // recursion, so a payload made of opening brackets can't use up the stack.
        if (nDepth > kMaxDepth) return false;
        const char c = Next();
        if (c == '"') {
            std::u32string str;
            return String(&str);
        }
        if (c == '{' || c == '[') {
            ++pos_;
            const char cEnd = c == '{' ? '}' : ']';
            // An empty array or object is taken only here. After a comma a value or key must
            // follow, so "[1,]" fails.
            if (Take(cEnd)) return true;
            for (;;) {
                if (c == '{') {
                    std::u32string strKey;
                    if (!String(&strKey) || !Take(':')) return false;
                }
                if (!Skip(nDepth + 1)) return false;
                if (Take(cEnd)) return true;
                if (!Take(',')) return false;
            }
        }
        // A first character that begins no other value falls through to Number, which refuses it.
        if (c == 't') return Literal("true");
        if (c == 'f') return Literal("false");
        if (c == 'n') return Literal("null");
        bool bInteger;
        int64_t n;
        return Number(&bInteger, &n);
    }

private:
    bool DigitRun() {
        const size_t nStart = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        // At least one digit is required, so "1." and "1e" are refused.
        return pos_ > nStart;
    }

    bool Hex4(char32_t* pu) {
        // The length is checked once for all four digits. A wrong digit leaves pos_ in the middle,
        // which does no harm since the failure ends the reading.
        if (pos_ + 4 > s_.size()) return false;
        char32_t u = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            u <<= 4;
            if (c >= '0' && c <= '9')
                u |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                u |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                u |= char32_t(c - 'A' + 10);
            else
                return false;
        }
        *pu = u;
        return true;
    }

    bool Escape(std::u32string* pstr) {
        if (pos_ >= s_.size()) return false;
        const char c = s_[pos_++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                *pstr += char32_t(c);
                return true;
            case 'b':
                *pstr += U'\b';
                return true;
            case 'f':
                *pstr += U'\f';
                return true;
            case 'n':
                *pstr += U'\n';
                return true;
            case 'r':
                *pstr += U'\r';
                return true;
            case 't':
                *pstr += U'\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        char32_t u;
        if (!Hex4(&u)) return false;
        if (u >= 0xDC00 && u <= 0xDFFF) return false;  // a low surrogate alone
        if (u >= 0xD800 && u <= 0xDBFF) {
            char32_t uLow;
            if (pos_ + 2 > s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u') return false;
            pos_ += 2;
            if (!Hex4(&uLow) || uLow < 0xDC00 || uLow > 0xDFFF) return false;
            u = 0x10000 + ((u - 0xD800) << 10) + (uLow - 0xDC00);
        }
        *pstr += u;
        return true;
    }

    // The rest of a UTF-8 sequence whose first byte c was read: no
    // overlong form, no surrogate, nothing above U+10FFFF.
    bool Utf8(uint8_t c, char32_t* pu) {
        size_t n;
        char32_t u;
        // The range of the first following byte; narrowing it for four lead bytes is enough to
        // keep out the forbidden forms. After 0xE0 and 0xF0 a smaller byte would be an overlong
        // form, after 0xED a larger one a surrogate, and after 0xF4 one above U+10FFFF.
        uint8_t cMin = 0x80, cMax = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            u = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            u = c & 0x0F;
            if (c == 0xE0) cMin = 0xA0;
            if (c == 0xED) cMax = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            u = c & 0x07;
            if (c == 0xF0) cMin = 0x90;
            if (c == 0xF4) cMax = 0x8F;
        } else {
            // Reached by a continuation byte without a lead, by 0xC0 and 0xC1, which could only
            // begin overlong forms, and by 0xF5 and above.
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            if (pos_ >= s_.size()) return false;
            const uint8_t cNext = uint8_t(s_[pos_]);
            if (cNext < (i == 0 ? cMin : 0x80) || cNext > (i == 0 ? cMax : 0xBF)) return false;
            // Each following byte adds six bits: 0xC3 0xA9 gives 3 << 6 | 0x29, which is U+00E9.
            u = (u << 6) | (cNext & 0x3F);
            ++pos_;
        }
        *pu = u;
        return true;
    }

    std::string_view s_;
    size_t pos_ = 0;
};

// A decoded text in the program's coding; false when it is too long.
bool ToWindows1252(const std::u32string& str, std::string* pstr) {
    pstr->clear();
    for (char32_t u : str) {
        // Tested before appending, so a text of exactly kMaxText characters still passes. Control
        // characters, raw or escaped in the JSON, become '?' and never reach the program.
        if (pstr->size() >= CallPayload::kMaxText) return false;
        *pstr += (u < 0x20 || (u >= 0x7F && u < 0xA0)) ? '?' : CodePointToWindows1252(u);
    }
    return true;
}

// A key for an error text: the sender chooses its length and characters, so it is cut after 40 and
// anything but printable ASCII becomes '?'.
std::string KeyShown(const std::u32string& str) {
    std::string r;
    for (char32_t u : str) {
        if (r.size() >= 40) {
            r += "...";
            break;
        }
        r += (u >= 0x20 && u < 0x7F) ? char(u) : '?';
    }
    return r;
}

}  // namespace

// Joins payloads that are JSON objects already, as EncodeCallPayload returns them, without looking
// into them. With nCount 0 the result is "[]" and pPayloads isn't read.
std::string EncodeCallList(const std::string* pPayloads, size_t nCount) {
    std::string str = "[";
    for (size_t i = 0; i < nCount; ++i) {
        if (i) str += ',';
        str += pPayloads[i];
    }
    return str + "]";
}

// Works in two passes over each element: the reader finds where it ends, then DecodeCallPayload
// reads that slice. *pCalls is replaced only when the whole list is good; pstrWhy may be null.
bool DecodeCallList(std::string_view strJson, std::vector<CallPayload>* pCalls,
                    std::string* pstrWhy) {
    auto Fail = [&](std::string strWhy) {
        if (pstrWhy) *pstrWhy = std::move(strWhy);
        return false;
    };
    if (strJson.size() > CallPayload::kMaxRecentPayload)
        return Fail("l\xE4nger als " + std::to_string(CallPayload::kMaxRecentPayload) + " Bytes");
    JsonReader r(strJson);
    if (!r.Take('[')) return Fail("keine JSON-Liste");
    std::vector<CallPayload> aCalls;
    if (!r.Take(']')) {
        for (;;) {
            // Checked before the next element is read, so a list that is too long is refused
            // without decoding the surplus.
            if (aCalls.size() >= CallPayload::kMaxRecent)
                return Fail("mehr als " + std::to_string(CallPayload::kMaxRecent) + " Anrufe");
            // White space is passed first so that the slice starts at the value and its length,
            // which DecodeCallPayload limits, doesn't count it.
            r.Space();
            const size_t nStart = r.Pos();
            if (!r.Skip(0))
                return Fail(r.bBadUtf8 ? "kein g\xFCltiges UTF-8" : "kein g\xFCltiges JSON");
            CallPayload p;
            std::string strWhy;
            // The call's place in the message counts from 1: with two calls decoded, a bad third
            // one is "Anruf 3".
            if (!DecodeCallPayload(strJson.substr(nStart, r.Pos() - nStart), &p, &strWhy))
                return Fail("Anruf " + std::to_string(aCalls.size() + 1) + ": " + strWhy);
            aCalls.push_back(std::move(p));
            if (r.Take(']')) break;
            if (!r.Take(',')) return Fail("kein g\xFCltiges JSON");
        }
    }
    r.Space();
    // Anything but white space after the closing bracket makes the whole text invalid.
    if (!r.bAtEnd()) return Fail("kein g\xFCltiges JSON");
    *pCalls = std::move(aCalls);
    return true;
}

// nTime is in seconds since 1970 UTC, nUtcOffset in minutes. The text shows local time, so the
// offset is added here and taken off again by ParseCallTime.
std::string FormatCallTime(int64_t nTime, int nUtcOffset) {
    if (nUtcOffset > CallPayload::kMaxUtcOffset) nUtcOffset = CallPayload::kMaxUtcOffset;
    if (nUtcOffset < -CallPayload::kMaxUtcOffset) nUtcOffset = -CallPayload::kMaxUtcOffset;
    const int64_t nLocal = nTime + int64_t(nUtcOffset) * 60;
    int64_t nDays = nLocal / 86400;
    int64_t nSecs = nLocal % 86400;
    // The remainder of a negative time is negative, so a day is borrowed: -1 becomes day -1 and
    // second 86399, shown as 1969-12-31T23:59:59.
    if (nSecs < 0) {
        nSecs += 86400;
        --nDays;
    }
    int64_t y;
    unsigned m, d;
    CivilFromDays(nDays, &y, &m, &d);
    // Keeps the year at four digits, since ParseCallTime expects each field at a fixed place.
    if (y < 0) y = 0;
    if (y > 9999) y = 9999;
    // The sign is printed on its own, so the hours and minutes must come from the absolute value:
    // -90 gives "-01:30".
    const int nAbs = nUtcOffset < 0 ? -nUtcOffset : nUtcOffset;
    char a[40];
    std::snprintf(a, sizeof a, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", int(y), m, d,
                  int(nSecs / 3600), int(nSecs / 60 % 60), int(nSecs % 60),
                  nUtcOffset < 0 ? '-' : '+', nAbs / 60, nAbs % 60);
    return a;
}

// Both results are written only after every check has passed. For 2024-02-29T12:00:00+01:00 the
// day number is 19782, the local time 1709208000, and less 3600 the result is 1709204400 with
// offset 60.
bool ParseCallTime(std::string_view s, int64_t* pnTime, int* pnUtcOffset) {
    // YYYY-MM-DDTHH:MM:SS then Z or +HH:MM / -HH:MM
    unsigned y, mo, d, h, mi, se;
    // The length is tested first: it makes the fixed positions up to s[19] readable.
    if (s.size() < 20 || !Digits(s, 0, 4, &y) || s[4] != '-' || !Digits(s, 5, 2, &mo) ||
        s[7] != '-' || !Digits(s, 8, 2, &d) || s[10] != 'T' || !Digits(s, 11, 2, &h) ||
        s[13] != ':' || !Digits(s, 14, 2, &mi) || s[16] != ':' || !Digits(s, 17, 2, &se))
        return false;
    // The month is tested before DaysInMonth uses it as an index. A leap second, written as 60, is
    // refused.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || se > 59)
        return false;
    int nOffset = 0;
    if (s.size() == 20 && s[19] == 'Z') {
        nOffset = 0;
    } else {
        unsigned oh, om;
        if (s.size() != 25 || (s[19] != '+' && s[19] != '-') || !Digits(s, 20, 2, &oh) ||
            s[22] != ':' || !Digits(s, 23, 2, &om) || oh > 23 || om > 59)
            return false;
        // In minutes, with the sign over hours and minutes together: "-01:30" gives -90.
        nOffset = int(oh * 60 + om) * (s[19] == '-' ? -1 : 1);
    }
    const int64_t nLocal = DaysFromCivil(y, mo, d) * 86400 + int64_t(h) * 3600 + mi * 60 + se;
    *pnTime = nLocal - int64_t(nOffset) * 60;
    *pnUtcOffset = nOffset;
    return true;
}

// Brings every field into the range DecodeCallPayload accepts instead of failing: texts are cut,
// numbers clamped.
std::string EncodeCallPayload(const CallPayload& p) {
    std::string str = "{\"event_type\":";
    str += p.event == CallPayload::Event::Refused ? "\"refused\"" : "\"incoming\"";
    str += ",\"number\":";
    AppendJsonString(str, Cut(p.strNumber));
    str += ",\"name\":";
    AppendJsonString(str, Cut(p.strName));
    str += ",\"eaz\":";
    // Anything but a single digit is sent as an empty text, the only other value the decoder takes
    // for this key.
    const bool bEAZ = p.strEAZ.size() == 1 && p.strEAZ[0] >= '0' && p.strEAZ[0] <= '9';
    AppendJsonString(str, bEAZ ? p.strEAZ : "");
    str += ",\"si\":";
    str += std::to_string(p.nSI < 0 ? 0 : p.nSI > 255 ? 255 : p.nSI);
    str += ",\"time\":";
    AppendJsonString(str, FormatCallTime(p.nTime, p.nUtcOffset));
    str += ",\"line\":";
    AppendJsonString(str, Cut(p.strLine));
    // The one optional key: left out when empty, and the decoder then leaves strId as it was
    // constructed.
    if (!p.strId.empty()) {
        str += ",\"id\":";
        AppendJsonString(str, Cut(p.strId));
    }
    str += '}';
    return str;
}

// Accepts the keys in any order and passes over unknown ones, so a sender may add its own. The
// values go into a local p, and *pPayload stays untouched unless everything is good.
bool DecodeCallPayload(std::string_view strJson, CallPayload* pPayload, std::string* pstrWhy) {
    auto Fail = [&](std::string strWhy) {
        if (pstrWhy) *pstrWhy = std::move(strWhy);
        return false;
    };
    if (strJson.size() > CallPayload::kMaxPayload)
        return Fail("l\xE4nger als " + std::to_string(CallPayload::kMaxPayload) + " Bytes");
    JsonReader r(strJson);
    const std::string kBadJson = "kein g\xFCltiges JSON";
    auto BadJson = [&] { return Fail(r.bBadUtf8 ? "kein g\xFCltiges UTF-8" : kBadJson); };
    if (!r.Take('{')) return Fail("kein JSON-Objekt");
    // The seven keys every payload has, then the optional ones.
    enum Key { kEvent, kNumber, kName, kEAZ, kSI, kTime, kLine, kRequired, kId = kRequired, kKeys };
    // In the order of the enum, since the index found here is used as the Key. The optional key
    // must stay last, because the check for missing keys stops at kRequired.
    static constexpr const char32_t* kNames[kKeys] = {U"event_type", U"number", U"name", U"eaz",
                                                      U"si",         U"time",   U"line", U"id"};
    bool aSeen[kKeys] = {};
    std::set<std::u32string> aKeys;
    CallPayload p;
    if (!r.Take('}')) {
        for (;;) {
            std::u32string strKey;
            if (!r.String(&strKey) || !r.Take(':')) return BadJson();
            if (!aKeys.insert(strKey).second)
                return Fail("Schl\xFCssel \"" + KeyShown(strKey) + "\" doppelt");
            int k = 0;
            while (k < kKeys && strKey != kNames[k]) ++k;
            const std::string strName = "\"" + KeyShown(strKey) + "\"";
            if (k == kKeys) {
                if (!r.Skip(0)) return BadJson();
            } else if (k == kSI) {
                bool bInteger = false;
                int64_t n = 0;
                // Only the first character is looked at. A value of another type is still read to
                // its end, so broken JSON is reported as such and a sound value of the wrong type
                // by its key. A minus sign goes on to Number and is refused below as out of range.
                if (r.Next() != '-' && (r.Next() < '0' || r.Next() > '9'))
                    return r.Skip(0) ? Fail(strName + " ist keine Zahl") : BadJson();
                if (!r.Number(&bInteger, &n)) return BadJson();
                // 5.0, 5e0 and -0 are refused for their form; 256 and the capped value of a huge
                // number for their size.
                if (!bInteger || n > 255) return Fail(strName + " ist ung\xFCltig");
                p.nSI = int(n);
            } else {
                std::u32string strValue;
                if (r.Next() != '"')
                    return r.Skip(0) ? Fail(strName + " ist kein Text") : BadJson();
                if (!r.String(&strValue)) return BadJson();
                std::string strText;
                if (!ToWindows1252(strValue, &strText))
                    return Fail(strName + " ist l\xE4nger als " +
                                std::to_string(CallPayload::kMaxText) + " Zeichen");
                switch (k) {
                    case kEvent:
                        if (strText == "incoming")
                            p.event = CallPayload::Event::Incoming;
                        else if (strText == "refused")
                            p.event = CallPayload::Event::Refused;
                        else
                            return Fail(strName + " ist weder \"incoming\" noch \"refused\"");
                        break;
                    case kNumber:
                        p.strNumber = strText;
                        break;
                    case kName:
                        p.strName = strText;
                        break;
                    case kEAZ:
                        // An empty text is valid and means that no digit was given.
                        if (!strText.empty() &&
                            (strText.size() != 1 || strText[0] < '0' || strText[0] > '9'))
                            return Fail(strName + " ist keine Ziffer");
                        p.strEAZ = strText;
                        break;
                    case kTime:
                        if (!ParseCallTime(strText, &p.nTime, &p.nUtcOffset))
                            return Fail(strName + " ist keine g\xFCltige Zeit");
                        break;
                    case kLine:
                        p.strLine = strText;
                        break;
                    case kId:
                        p.strId = strText;
                        break;
                }
            }
            // Reached only when the value was accepted, so a key marked here has its field filled.
            if (k < kKeys) aSeen[k] = true;
            if (r.Take('}')) break;
            if (!r.Take(',')) return BadJson();
        }
    }
    r.Space();
    if (!r.bAtEnd()) return Fail(kBadJson);
    // Names the first missing key in the order of the enum, whatever order the payload had.
    for (int k = 0; k < kRequired; ++k) {
        if (aSeen[k]) continue;
        std::u32string strKey = kNames[k];
        return Fail("\"" + KeyShown(strKey) + "\" fehlt");
    }
    *pPayload = std::move(p);
    return true;
}

}  // namespace lines
