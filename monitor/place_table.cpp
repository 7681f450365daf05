// SPDX-License-Identifier: GPL-3.0-or-later
// The place table: reading its text and looking numbers up.
#include "monitor/place_table.h"

#include <algorithm>
#include <unordered_map>

#include "monitor/text_datei.h"

namespace {

// Turns a table's text into sorted arrays and names a phone number by binary search in them. Read
// takes a table whole or not at all, and enforces the ascending order of ranges that the searches
// in Place rely on. Both sides cut digits to keys of one fixed length, so comparing two keys as
// numbers compares the leading digits. Ranges hold an index into aNames instead of the text, so a
// name used by many ranges is stored once.
constexpr std::string_view szKopf = "Rufwacht-Orte 1 ";
constexpr size_t nMaxLine = 256;
constexpr int nCountryDigits = 3;

bool Digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Checks nothing itself: the callers test for digits first and pass at most nine of them, and
// 999999999 still fits in 32 bits.
uint32_t Number(std::string_view s) {
    uint32_t n = 0;
    for (char c : s) n = n * 10 + uint32_t(c - '0');
    return n;
}

// The next word of a line up to a blank; the rest stays in s.
std::string_view Word(std::string_view& s) {
    // Without a blank n is npos: the whole rest becomes the word and s ends up empty. Two blanks
    // in a row give an empty word, which the checks in Read refuse.
    const size_t n = s.find(' ');
    const std::string_view sWord = s.substr(0, n);
    s = n == std::string_view::npos ? std::string_view() : s.substr(n + 1);
    return sWord;
}

// The first nDigits digits of a number as a key, short numbers filled up with '0'.
uint32_t Key(std::string_view sDigits, int nDigits) {
    // With six digits "891234567" is cut to 891234, and the short "89" becomes 890000, the lowest
    // key it could stand for.
    std::string str(sDigits.substr(0, size_t(nDigits)));
    str.resize(size_t(nDigits), '0');
    return Number(str);
}

}  // namespace

uint32_t PlaceTable::Name(std::string_view sName,
                          std::unordered_map<std::string, uint32_t>& aIndex) {
    // The index is taken before the name is appended, so it is the position the new name gets. A
    // name seen before keeps its first index and adds nothing.
    const auto [it, bNew] = aIndex.try_emplace(std::string(sName), uint32_t(aNames.size()));
    if (bNew) aNames.emplace_back(sName);
    return it->second;
}

bool PlaceTable::Read(std::string_view sText, std::string_view sCountry) {
    *this = PlaceTable();
    if (sText.size() > nMaxText || !Digits(sCountry) || sCountry.size() > 3) return false;
    const std::vector<std::string_view> aLines = ZeilenTeilen(sText);
    // The prefix ends in a blank, so the version must be exactly 1; a version 12 does not match.
    if (aLines.empty() || !aLines[0].starts_with(szKopf)) return false;
    std::string_view sHead = aLines[0].substr(szKopf.size());
    const std::string_view sLand = Word(sHead);
    // For "49 6" Word leaves "6". The key length is a single digit from 1 to 9, which keeps each
    // key within uint32_t.
    if (sLand != sCountry || !Digits(sHead) || sHead.size() != 1 || sHead[0] == '0') return false;
    const int nKey = sHead[0] - '0';
    std::unordered_map<std::string, uint32_t> aIndex;  // of the names, while reading
    bool bOk = true;
    for (size_t i = 1; i < aLines.size() && bOk; ++i) {
        std::string_view s = aLines[i];
        const std::string_view sKind = Word(s);
        // The kind is already cut off here, so the limit counts only what follows it.
        if (s.size() > nMaxLine) {
            bOk = false;
        } else if (sKind == "O") {
            // The declarators are initialised from left to right, each Word taking the next piece
            // of s. What is left is the name, blanks included.
            const std::string_view sFrom = Word(s), sTo = Word(s);
            // The lengths and digits are tested before Number runs. Each range must start above
            // the end of the one before, which makes the array both sorted and free of overlaps:
            // 899999 may not follow a range ending in 899999.
            bOk = sFrom.size() == size_t(nKey) && sTo.size() == size_t(nKey) && Digits(sFrom) &&
                  Digits(sTo) && !s.empty() && Number(sFrom) <= Number(sTo) &&
                  (aPlaces.empty() || aPlaces.back().nTo < Number(sFrom));
            if (bOk) aPlaces.push_back({Number(sFrom), Number(sTo), Name(s, aIndex)});
        } else if (sKind == "L") {
            const std::string_view sCode = Word(s), sFrom = Word(s), sTo = Word(s);
            bOk = Digits(sCode) && sCode.size() <= 3 && sFrom.size() == size_t(nCountryDigits) &&
                  sTo.size() == size_t(nCountryDigits) && Digits(sFrom) && Digits(sTo) &&
                  !s.empty() && Number(sFrom) <= Number(sTo);
            if (bOk) {
                // Code and bounds have at most three digits, so the casts to 16 bits lose nothing.
                const CountryRange r{uint16_t(Number(sCode)), uint16_t(Number(sFrom)),
                                     uint16_t(Number(sTo)), Name(s, aIndex)};
                // A higher code starts afresh; within one code the ranges must ascend, as 204
                // after 000 to 203. The name is already entered by now, which does no harm, since
                // a refusal discards the whole table.
                bOk = aCountries.empty() || aCountries.back().wCode < r.wCode ||
                      (aCountries.back().wCode == r.wCode && aCountries.back().wTo < r.wFrom);
                if (bOk) aCountries.push_back(r);
            }
        } else {
            // An empty line has an empty kind and is refused here too.
            bOk = false;
        }
    }
    if (!bOk) {
        *this = PlaceTable();
        return false;
    }
    // Set only on success: Place takes an empty strCountry to mean that no table is loaded.
    strCountry = sCountry;
    nDigits = nKey;
    aPlaces.shrink_to_fit();
    aCountries.shrink_to_fit();
    aNames.shrink_to_fit();
    return true;
}

bool PlaceTable::Place(std::string_view sDigits, std::string& strOut) const {
    strOut.clear();
    if (strCountry.empty() || !Digits(sDigits)) return false;
    if (sDigits.starts_with(strCountry) && sDigits.size() > strCountry.size()) {
        const uint32_t nKey = Key(sDigits.substr(strCountry.size()), nDigits);
        // Finds the first range whose end is not below the key. Key 800123 lands on 890000 to
        // 899999, whose start lies above it, so the key is in a gap and the search goes on with
        // the country ranges.
        const auto it = std::upper_bound(aPlaces.begin(), aPlaces.end(), nKey,
                                         [](uint32_t n, const Range& r) { return n < r.nTo + 1; });
        if (it != aPlaces.end() && it->nFrom <= nKey) {
            strOut = aNames[it->nName];
            return true;
        }
    }
    // Country codes are free of prefixes: at most one of the three fits.
    for (size_t nCode = 1; nCode <= 3 && nCode < sDigits.size(); ++nCode) {
        // The loop condition leaves at least one digit after the code, so a bare "49" finds no
        // country.
        const uint16_t wCode = uint16_t(Number(sDigits.substr(0, nCode)));
        const uint16_t wKey = uint16_t(Key(sDigits.substr(nCode), nCountryDigits));
        // Skips the ranges that end before the key, ordered by code and then by end. "12041234567"
        // gives code 1 and key 204, passes 000 to 203 and stops at 204 to 204.
        const auto it = std::lower_bound(
            aCountries.begin(), aCountries.end(), std::pair(wCode, wKey),
            [](const CountryRange& r, std::pair<uint16_t, uint16_t> k) {
                return r.wCode < k.first || (r.wCode == k.first && r.wTo < k.second);
            });
        // The search may stop at a higher code or behind a gap, so code and start are checked
        // again.
        if (it != aCountries.end() && it->wCode == wCode && it->wFrom <= wKey) {
            strOut = aNames[it->nName];
            return true;
        }
    }
    return false;
}
