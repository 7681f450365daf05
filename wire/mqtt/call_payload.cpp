// SPDX-License-Identifier: GPL-3.0-or-later
// The call payload's JSON: written field by field, read strictly through
// nlohmann-json's SAX interface, bounded by the payload's length and a
// depth limit for the values it passes over.
#include "wire/mqtt/call_payload.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "util/windows_1252.h"

namespace wire {

namespace {

// The five bytes Windows-1252 leaves undefined go out as '?'.
std::string UndefinedAsQuestionMark(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (bWindows1252Undefined(uint8_t(c))) c = '?';
    return r;
}

using Json = nlohmann::json;

// The civil date of a day counted from 1970-01-01. The Gregorian calendar
// repeats every 400 years (146097 days), so the day is brought into the
// four centuries from 1970 first and any count of days has its date.
void CivilFromDays(int64_t nDays, int64_t* pnYear, unsigned* pnMonth, unsigned* pnDay) {
    constexpr int64_t kCycle = 146097;
    int64_t nCycles = nDays / kCycle;
    int64_t nRest = nDays % kCycle;
    if (nRest < 0) {
        nRest += kCycle;
        --nCycles;
    }
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{nRest}}};
    *pnYear = int64_t(int(date.year())) + nCycles * 400;
    *pnMonth = unsigned(date.month());
    *pnDay = unsigned(date.day());
}

// Digits at s[i..i+n) as a number; false when one is no digit.
bool Digits(std::string_view s, size_t i, size_t n, unsigned* pn) {
    if (i + n > s.size()) return false;
    unsigned v = 0;
    for (size_t k = i; k < i + n; ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        v = v * 10 + unsigned(s[k] - '0');
    }
    *pn = v;
    return true;
}

std::string Cut(std::string_view s) {
    return std::string(s.substr(0, CallPayload::kMaxText));
}

void AppendJsonString(std::string& str, std::string_view sWindows1252) {
    str += '"';
    for (char c : Windows1252ToUtf8(UndefinedAsQuestionMark(sWindows1252))) {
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

const std::string kBadJson = "kein g\xFCltiges JSON";
const std::string kBadUtf8 = "kein g\xFCltiges UTF-8";

// The containers (arrays and objects, the payload's own object and the
// list among them) a value may sit in.
constexpr int kMaxDepth = 17;

// Calls fn with each code point of s, which the JSON library has checked
// to be valid UTF-8, until fn returns false.
template <typename Fn>
void ForEachCodePoint(std::string_view s, Fn fn) {
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t u = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < n && i + k < s.size(); ++k)
            u = (u << 6) | (uint8_t(s[i + k]) & 0x3F);
        if (!fn(u)) return;
        i += n;
    }
}

// A decoded text in the program's coding; false when it is too long.
bool ToWindows1252(std::string_view sUtf8, std::string* pstr) {
    pstr->clear();
    bool bFits = true;
    ForEachCodePoint(sUtf8, [&](char32_t u) {
        if (pstr->size() >= CallPayload::kMaxText) return bFits = false;
        *pstr += (u < 0x20 || (u >= 0x7F && u < 0xA0)) ? '?' : CodePointToWindows1252(u);
        return true;
    });
    return bFits;
}

std::string KeyShown(std::string_view sUtf8) {
    std::string r;
    ForEachCodePoint(sUtf8, [&](char32_t u) {
        if (r.size() >= 40) {
            r += "...";
            return false;
        }
        r += (u >= 0x20 && u < 0x7F) ? char(u) : '?';
        return true;
    });
    return r;
}

bool bWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t SkipSpace(std::string_view s, size_t i) {
    while (i < s.size() && bWhiteSpace(s[i])) ++i;
    return i;
}

// The length of the JSON number at s[i] by JSON's grammar; 0 when none
// stands there.
size_t NumberLength(std::string_view s, size_t i) {
    const size_t nStart = i;
    auto DigitRun = [&] {
        const size_t nFrom = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > nFrom;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0')
        ++i;
    else if (!DigitRun())
        return 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!DigitRun()) return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!DigitRun()) return 0;
    }
    return i - nStart;
}

// JSON allows numbers beyond a double's range, the library refuses them.
// Each such number (outside strings) becomes (-)0.0...e0 of the same
// length in a copy: still a number with a fraction, which no field takes
// and which nothing after it lengthens, and every position stays.
std::string_view WithoutHugeNumbers(std::string_view s, std::string* pstrCopy) {
    bool bInString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (bInString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                bInString = false;
            continue;
        }
        if (c == '"') bInString = true;
        if (c != '-' && (c < '0' || c > '9')) continue;
        const size_t n = NumberLength(s, i);
        if (n == 0) continue;
        double d;
        const size_t nSign = c == '-' ? 1 : 0;
        if (std::from_chars(s.data() + i, s.data() + i + n, d).ec ==
                std::errc::result_out_of_range &&
            n >= nSign + 5) {
            if (pstrCopy->empty()) pstrCopy->assign(s);
            pstrCopy->replace(i + nSign, n - nSign, "0." + std::string(n - nSign - 4, '0') + "e0");
        }
        i += n - 1;
    }
    return pstrCopy->empty() ? s : std::string_view(*pstrCopy);
}

// The text handed to the library, counting how far it was read.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* pBegin, const char* p, size_t* pnRead)
        : pBegin_(pBegin), p_(p), pnRead_(pnRead) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        ++p_;
        *pnRead_ = size_t(p_ - pBegin_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator it = *this;
        ++*this;
        return it;
    }
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }

private:
    const char* pBegin_;
    const char* p_;
    size_t* pnRead_;
};

// One JSON text read through the library's SAX interface. It checks the
// depth of every value, keeps how far the text was read at each event,
// and tells a failure of the library apart as bad UTF-8 (in a string
// where one belongs) or bad JSON. What the values mean is the part of
// the derived reader, whose handlers return false with the reason.
class JsonEvents {
public:
    enum class Kind { Unsigned, Signed, Float, String, Other };

    explicit JsonEvents(std::string_view s) : s_(s) {}
    virtual ~JsonEvents() = default;

    // Reads the text; false with the reason in *pstrWhy.
    bool Read(std::string* pstrWhy) {
        std::string strCopy;
        text_ = WithoutHugeNumbers(s_, &strCopy);
        const char* p = text_.data();
        if (!Json::sax_parse(CountingIterator(p, p, &nRead_),
                             CountingIterator(p, p + text_.size(), &nRead_), this,
                             Json::input_format_t::json, true, false))
            return Fail(pstrWhy, strWhy_.empty() ? kBadJson : strWhy_);
        // The library takes a NUL byte for the end of the text.
        if (s_.find('\0') != std::string_view::npos) return Fail(pstrWhy, kBadJson);
        return true;
    }

    // The library's events.
    bool null() { return Scalar(Kind::Other); }
    bool boolean(bool) { return Scalar(Kind::Other); }
    bool number_integer(Json::number_integer_t) { return Scalar(Kind::Signed); }
    bool number_unsigned(Json::number_unsigned_t n) { return Scalar(Kind::Unsigned, {}, n); }
    bool number_float(Json::number_float_t, const std::string&) { return Scalar(Kind::Float); }
    bool string(std::string& s) { return Scalar(Kind::String, s); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(size_t) { return Start(true); }
    bool start_array(size_t) { return Start(false); }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool key(std::string& s) {
        bAfterStart_ = false;
        nEnd_ = nRead_;
        return OnKey(s);
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        strWhy_ = OnSyntaxError(e.id == 101 &&
                                std::string_view(e.what()).find("ill-formed UTF-8") !=
                                    std::string_view::npos &&
                                bStringExpected());
        return false;
    }

protected:
    // The containers open around the coming value (or key).
    int Depth() const { return nDepth_; }
    std::string_view Text() const { return s_; }
    size_t ReadSoFar() const { return nRead_; }
    // Where the text goes on after the last event.
    size_t NextAfterEvent() const { return SkipSpace(text_, nEnd_); }
    bool Fail(std::string strWhy) {
        strWhy_ = std::move(strWhy);
        return false;
    }

    // A scalar value at s_[nStart, nStart + nLen), its kind, its text when
    // a string, its value when an unsigned number.
    virtual bool OnScalar(Kind kind, std::string_view sValue, uint64_t nValue, size_t nStart,
                          size_t nLen) = 0;
    // An array or object begins, at s_[ReadSoFar() - 1], in Depth()
    // containers; it ends with OnEnd in as many.
    virtual bool OnStart() = 0;
    virtual bool OnEnd() = 0;
    virtual bool OnKey(const std::string& strKey) = 0;
    // The reason for a failure of the library.
    virtual std::string OnSyntaxError(bool bBadUtf8) { return bBadUtf8 ? kBadUtf8 : kBadJson; }

private:
    static bool Fail(std::string* pstrWhy, const std::string& strWhy) {
        if (pstrWhy) *pstrWhy = strWhy;
        return false;
    }

    bool Scalar(Kind kind, std::string_view sValue = {}, uint64_t nValue = 0) {
        if (nDepth_ > kMaxDepth) return Fail(kBadJson);
        // Where the value began: after the last event, its separator and
        // white space.
        size_t nStart = SkipSpace(text_, nEnd_);
        if (!bAfterStart_ && nStart < text_.size() &&
            (text_[nStart] == ',' || text_[nStart] == ':'))
            nStart = SkipSpace(text_, nStart + 1);
        const bool bNumber = kind == Kind::Unsigned || kind == Kind::Signed || kind == Kind::Float;
        const size_t nLen = bNumber ? NumberLength(text_, nStart) : nRead_ - nStart;
        bAfterStart_ = false;
        nEnd_ = nStart + nLen;
        return OnScalar(kind, sValue, nValue, nStart, nLen);
    }
    bool Start(bool bObject) {
        if (nDepth_ > kMaxDepth) return Fail(kBadJson);
        if (!OnStart()) return false;
        aObject_[nDepth_] = bObject;
        ++nDepth_;
        bAfterStart_ = true;
        nEnd_ = nRead_;
        return true;
    }
    bool End() {
        --nDepth_;
        bAfterStart_ = false;
        nEnd_ = nRead_;
        return OnEnd();
    }
    // Whether the string the library failed in stands where a string is
    // read: after an opening bracket, a comma or a colon (the library
    // lexes any token that comes, a reader of the grammar only those),
    // and, as a value, not too deep to be read at all.
    bool bStringExpected() const {
        const size_t i = SkipSpace(text_, nEnd_);
        const bool bSeparator = i < text_.size() && (text_[i] == ',' || text_[i] == ':');
        if (!bAfterStart_ && !bSeparator) return false;
        const bool bKey = nDepth_ > 0 && aObject_[nDepth_ - 1] && text_[i] != ':';
        return bKey || nDepth_ <= kMaxDepth;
    }

    std::string_view s_;
    std::string_view text_;  // s_ or its copy without huge numbers, as long
    size_t nRead_ = 0;
    size_t nEnd_ = 0;  // where the last event's token ended
    bool bAfterStart_ = false;
    int nDepth_ = 0;
    bool aObject_[kMaxDepth + 1] = {};  // each open container: an object?
    std::string strWhy_;
};

// The payload's object: its keys and their values.
class PayloadEvents : public JsonEvents {
public:
    using JsonEvents::JsonEvents;

    // After a successful Read: the payload, or false and why.
    bool Take(CallPayload* pPayload, std::string* pstrWhy) {
        for (int k = 0; k < kRequired; ++k) {
            if (aSeen_[k]) continue;
            if (pstrWhy) *pstrWhy = "\"" + KeyShown(kNames[k]) + "\" fehlt";
            return false;
        }
        *pPayload = std::move(p_);
        return true;
    }

private:
    // The seven keys every payload has, then the optional ones.
    enum Key { kEvent, kNumber, kName, kEAZ, kSI, kTime, kLine, kRequired, kId = kRequired, kKeys };
    static constexpr const char* kNames[kKeys] = {"event_type", "number", "name", "eaz",
                                                  "si",         "time",   "line", "id"};

    std::string Name() const { return "\"" + KeyShown(strKey_) + "\""; }

    // A key twice is refused once its colon is read, before its value.
    bool OnKey(const std::string& strKey) override {
        if (Depth() != 1) return true;
        bTwice_ = !aKeys_.insert(strKey).second;
        strKey_ = strKey;
        nKey_ = 0;
        while (nKey_ < kKeys && strKey != kNames[nKey_]) ++nKey_;
        return true;
    }
    std::string Twice() const { return "Schl\xFCssel \"" + KeyShown(strKey_) + "\" doppelt"; }
    std::string OnSyntaxError(bool bBadUtf8) override {
        const size_t i = NextAfterEvent();
        if (bTwice_ && i < Text().size() && Text()[i] == ':') return Twice();
        return JsonEvents::OnSyntaxError(bBadUtf8);
    }

    bool OnStart() override {
        if (Depth() == 1 && bTwice_) return Fail(Twice());
        // A known key's value that is an array or an object: refused once
        // it is read to its end.
        if (Depth() == 1 && nKey_ < kKeys)
            strPending_ = Name() + (nKey_ == kSI ? " ist keine Zahl" : " ist kein Text");
        return true;
    }

    bool OnEnd() override {
        if (Depth() == 1 && !strPending_.empty()) return Fail(strPending_);
        return true;
    }

    bool OnScalar(Kind kind, std::string_view sValue, uint64_t nValue, size_t, size_t) override {
        if (Depth() != 1) return true;
        if (bTwice_) return Fail(Twice());
        if (nKey_ == kKeys) return true;
        if (nKey_ == kSI) {
            if (kind == Kind::String || kind == Kind::Other)
                return Fail(Name() + " ist keine Zahl");
            if (kind != Kind::Unsigned || nValue > 255) return Fail(Name() + " ist ung\xFCltig");
            p_.nSI = int(nValue);
        } else {
            if (kind != Kind::String) return Fail(Name() + " ist kein Text");
            std::string strText;
            if (!ToWindows1252(sValue, &strText))
                return Fail(Name() + " ist l\xE4nger als " + std::to_string(CallPayload::kMaxText) +
                            " Zeichen");
            if (!TakeText(strText)) return false;
        }
        aSeen_[nKey_] = true;
        return true;
    }

    bool TakeText(std::string& strText) {
        switch (nKey_) {
            case kEvent:
                if (strText == "incoming")
                    p_.event = CallPayload::Event::Incoming;
                else if (strText == "refused")
                    p_.event = CallPayload::Event::Refused;
                else
                    return Fail(Name() + " ist weder \"incoming\" noch \"refused\"");
                break;
            case kNumber:
                p_.strNumber = std::move(strText);
                break;
            case kName:
                p_.strName = std::move(strText);
                break;
            case kEAZ:
                if (!strText.empty() &&
                    (strText.size() != 1 || strText[0] < '0' || strText[0] > '9'))
                    return Fail(Name() + " ist keine Ziffer");
                p_.strEAZ = std::move(strText);
                break;
            case kTime:
                if (!ParseCallTime(strText, &p_.nTime, &p_.nUtcOffset))
                    return Fail(Name() + " ist keine g\xFCltige Zeit");
                break;
            case kLine:
                p_.strLine = std::move(strText);
                break;
            case kId:
                p_.strId = std::move(strText);
                break;
        }
        return true;
    }

    CallPayload p_;
    bool aSeen_[kKeys] = {};
    std::set<std::string> aKeys_;
    std::string strKey_;
    bool bTwice_ = false;  // strKey_ came before
    int nKey_ = kKeys;
    std::string strPending_;
};

// A list of payloads: each element, once read to its end, decoded as a
// payload of its own.
class ListEvents : public JsonEvents {
public:
    using JsonEvents::JsonEvents;

    std::vector<CallPayload> aCalls;

private:
    std::string TooMany() const {
        return "mehr als " + std::to_string(CallPayload::kMaxRecent) + " Anrufe";
    }

    bool Element(size_t nStart, size_t nLen) {
        CallPayload p;
        std::string strWhy;
        if (!DecodeCallPayload(Text().substr(nStart, nLen), &p, &strWhy))
            return Fail("Anruf " + std::to_string(aCalls.size() + 1) + ": " + strWhy);
        aCalls.push_back(std::move(p));
        return true;
    }

    bool OnKey(const std::string&) override { return true; }
    bool OnStart() override {
        if (Depth() != 1) return true;
        if (aCalls.size() >= CallPayload::kMaxRecent) return Fail(TooMany());
        nStart_ = ReadSoFar() - 1;
        return true;
    }
    bool OnEnd() override { return Depth() != 1 || Element(nStart_, ReadSoFar() - nStart_); }
    bool OnScalar(Kind, std::string_view, uint64_t, size_t nStart, size_t nLen) override {
        if (Depth() != 1) return true;
        if (aCalls.size() >= CallPayload::kMaxRecent) return Fail(TooMany());
        return Element(nStart, nLen);
    }
    // A comma after the last call that may be: too many, whatever follows.
    std::string OnSyntaxError(bool bBadUtf8) override {
        const size_t i = NextAfterEvent();
        if (Depth() == 1 && aCalls.size() >= CallPayload::kMaxRecent && i < Text().size() &&
            Text()[i] == ',')
            return TooMany();
        return JsonEvents::OnSyntaxError(bBadUtf8);
    }

    size_t nStart_ = 0;
};

// Whether the text's first character past white space is c.
bool bStartsWith(std::string_view s, char c) {
    const size_t i = SkipSpace(s, 0);
    return i < s.size() && s[i] == c;
}

}  // namespace

std::string EncodeCallList(const std::string* pPayloads, size_t nCount) {
    std::string str = "[";
    for (size_t i = 0; i < nCount; ++i) {
        if (i) str += ',';
        str += pPayloads[i];
    }
    return str + "]";
}

bool DecodeCallList(std::string_view strJson, std::vector<CallPayload>* pCalls,
                    std::string* pstrWhy) {
    auto Fail = [&](std::string strWhy) {
        if (pstrWhy) *pstrWhy = std::move(strWhy);
        return false;
    };
    if (strJson.size() > CallPayload::kMaxRecentPayload)
        return Fail("l\xE4nger als " + std::to_string(CallPayload::kMaxRecentPayload) + " Bytes");
    if (!bStartsWith(strJson, '[')) return Fail("keine JSON-Liste");
    ListEvents list(strJson);
    if (!list.Read(pstrWhy)) return false;
    *pCalls = std::move(list.aCalls);
    return true;
}

std::string FormatCallTime(int64_t nTime, int nUtcOffset) {
    if (nUtcOffset > CallPayload::kMaxUtcOffset) nUtcOffset = CallPayload::kMaxUtcOffset;
    if (nUtcOffset < -CallPayload::kMaxUtcOffset) nUtcOffset = -CallPayload::kMaxUtcOffset;
    const int64_t nLocal = nTime + int64_t(nUtcOffset) * 60;
    int64_t nDays = nLocal / 86400;
    int64_t nSecs = nLocal % 86400;
    if (nSecs < 0) {
        nSecs += 86400;
        --nDays;
    }
    int64_t y;
    unsigned m, d;
    CivilFromDays(nDays, &y, &m, &d);
    if (y < 0) y = 0;
    if (y > 9999) y = 9999;
    const int nAbs = nUtcOffset < 0 ? -nUtcOffset : nUtcOffset;
    char a[40];
    std::snprintf(a, sizeof a, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", int(y), m, d,
                  int(nSecs / 3600), int(nSecs / 60 % 60), int(nSecs % 60),
                  nUtcOffset < 0 ? '-' : '+', nAbs / 60, nAbs % 60);
    return a;
}

bool ParseCallTime(std::string_view s, int64_t* pnTime, int* pnUtcOffset) {
    // YYYY-MM-DDTHH:MM:SS then Z or +HH:MM / -HH:MM
    unsigned y, mo, d, h, mi, se;
    if (s.size() < 20 || !Digits(s, 0, 4, &y) || s[4] != '-' || !Digits(s, 5, 2, &mo) ||
        s[7] != '-' || !Digits(s, 8, 2, &d) || s[10] != 'T' || !Digits(s, 11, 2, &h) ||
        s[13] != ':' || !Digits(s, 14, 2, &mi) || s[16] != ':' || !Digits(s, 17, 2, &se))
        return false;
    const std::chrono::year_month_day date{std::chrono::year{int(y)}, std::chrono::month{mo},
                                           std::chrono::day{d}};
    if (!date.ok() || h > 23 || mi > 59 || se > 59) return false;
    int nOffset = 0;
    if (s.size() == 20 && s[19] == 'Z') {
        nOffset = 0;
    } else {
        unsigned oh, om;
        if (s.size() != 25 || (s[19] != '+' && s[19] != '-') || !Digits(s, 20, 2, &oh) ||
            s[22] != ':' || !Digits(s, 23, 2, &om) || oh > 23 || om > 59)
            return false;
        nOffset = int(oh * 60 + om) * (s[19] == '-' ? -1 : 1);
    }
    const int64_t nDays = std::chrono::sys_days{date}.time_since_epoch().count();
    const int64_t nLocal = nDays * 86400 + int64_t(h) * 3600 + mi * 60 + se;
    *pnTime = nLocal - int64_t(nOffset) * 60;
    *pnUtcOffset = nOffset;
    return true;
}

std::string EncodeCallPayload(const CallPayload& p) {
    std::string str = "{\"event_type\":";
    str += p.event == CallPayload::Event::Refused ? "\"refused\"" : "\"incoming\"";
    str += ",\"number\":";
    AppendJsonString(str, Cut(p.strNumber));
    str += ",\"name\":";
    AppendJsonString(str, Cut(p.strName));
    str += ",\"eaz\":";
    const bool bEAZ = p.strEAZ.size() == 1 && p.strEAZ[0] >= '0' && p.strEAZ[0] <= '9';
    AppendJsonString(str, bEAZ ? p.strEAZ : "");
    str += ",\"si\":";
    str += std::to_string(p.nSI < 0 ? 0 : p.nSI > 255 ? 255 : p.nSI);
    str += ",\"time\":";
    AppendJsonString(str, FormatCallTime(p.nTime, p.nUtcOffset));
    str += ",\"line\":";
    AppendJsonString(str, Cut(p.strLine));
    if (!p.strId.empty()) {
        str += ",\"id\":";
        AppendJsonString(str, Cut(p.strId));
    }
    str += '}';
    return str;
}

bool DecodeCallPayload(std::string_view strJson, CallPayload* pPayload, std::string* pstrWhy) {
    auto Fail = [&](std::string strWhy) {
        if (pstrWhy) *pstrWhy = std::move(strWhy);
        return false;
    };
    if (strJson.size() > CallPayload::kMaxPayload)
        return Fail("l\xE4nger als " + std::to_string(CallPayload::kMaxPayload) + " Bytes");
    if (!bStartsWith(strJson, '{')) return Fail("kein JSON-Objekt");
    PayloadEvents payload(strJson);
    return payload.Read(pstrWhy) && payload.Take(pPayload, pstrWhy);
}

}  // namespace wire
