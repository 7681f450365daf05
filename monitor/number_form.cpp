// SPDX-License-Identifier: GPL-3.0-or-later
// The international form of numbers and patterns.
#include "monitor/number_form.h"

#include <utility>

#include "monitor/number_library.h"

namespace {

// Brings a written number into one form, so that two spellings of the same number compare equal.
// The constructor reduces the country and area code to bare digits once. Canonical then returns
// early for texts that need no change, collects the digits before the first '*', and builds the
// result from the prefix found: international, trunk '0' or none. Place runs a number through
// Canonical and International before it asks the library.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of a setting: separators and a leading '+' are ignored.
std::string Digits(std::string_view s) {
    std::string str;
    for (char c : s)
        if (IsDigit(c)) str += c;
    return str;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '/' || c == '-' || c == '.' || c == '(' || c == ')';
}

// The length of the country code at the start of international digits.
// Country codes are free of prefixes: 1 and 7 stand alone, these two-digit
// codes exist, every other code has three digits.
size_t CountryCodeLength(std::string_view sIntl) {
    if (sIntl.empty()) return 1;
    if (sIntl[0] == '1' || sIntl[0] == '7') return 1;
    if (sIntl.size() < 2) return 2;
    static constexpr std::string_view aTwo[] = {
        "20", "27", "30", "31", "32", "33", "34", "36", "39", "40", "41", "43", "44", "45", "46",
        "47", "48", "49", "51", "52", "53", "54", "55", "56", "57", "58", "60", "61", "62", "63",
        "64", "65", "66", "81", "82", "84", "86", "90", "91", "92", "93", "94", "95", "98"};
    for (std::string_view s : aTwo)
        if (sIntl.substr(0, 2) == s) return 2;
    return 3;
}

// Countries whose national numbers keep their leading '0' after the
// country code (Italy, San Marino, Vatican City).
bool KeepsTrunkZero(std::string_view sCountry) {
    return sCountry == "39" || sCountry == "378" || sCountry == "379";
}

}  // namespace

NumberForm::NumberForm(NumberSettings e, NumberLibrary* pLib)
    : settings(std::move(e)), pLibrary(pLib) {
    // Reads the member, since the parameter e has been moved from. "+49" and "0049" both become
    // "49", while "00" alone becomes empty and switches the conversion off.
    strCountry = Digits(settings.strCountry);
    while (strCountry.size() > 1 && strCountry.starts_with("00")) strCountry.erase(0, 2);
    strAreaCode = Digits(settings.strAreaCode);
    if (!strAreaCode.empty() && strAreaCode[0] == '0') strAreaCode.erase(0, 1);
}

bool NumberForm::International(std::string_view sNumber, std::string& strOut) const {
    strOut.clear();
    if (!Active() || sNumber.empty() || sNumber[0] == '*' || sNumber[0] == '#') return false;
    const size_t nStar = sNumber.find('*');
    const bool bPattern = nStar != std::string_view::npos;
    const std::string_view sHead = sNumber.substr(0, nStar);

    std::string strDigits;
    bool bPlus = false;
    for (size_t i = 0; i < sHead.size(); ++i) {
        const char c = sHead[i];
        if (IsDigit(c)) {
            strDigits += c;
        } else if (c == '+' && strDigits.empty() && !bPlus) {
            bPlus = true;
        } else if (!IsSeparator(c)) {
            return false;
        }
    }
    // Whole numbers of fewer than five digits are internal or short ones.
    if (!bPattern && strDigits.size() < 5) return false;

    std::string strIntl;
    if (bPlus || strDigits.starts_with("00")) {
        strIntl = strDigits.substr(bPlus ? 0 : 2);
        const size_t nCountry = CountryCodeLength(strIntl);
        // "+49 (0)89", "+49 089": the trunk '0' typed after the country code.
        if (strIntl.size() > nCountry && strIntl[nCountry] == '0' &&
            !KeepsTrunkZero(std::string_view(strIntl).substr(0, nCountry)))
            strIntl.erase(nCountry, 1);
        if (strIntl.size() <= nCountry) return false;
    } else if (!strDigits.empty() && strDigits[0] == '0') {
        strIntl = strCountry + strDigits.substr(KeepsTrunkZero(strCountry) ? 0 : 1);
        if (strIntl.size() <= strCountry.size()) return false;
    } else {
        // A local number or pattern: only with the own area code, and only
        // from five digits on (shorter ones are extensions).
        if (strAreaCode.empty() || strDigits.size() < 5) return false;
        strIntl = strCountry + (KeepsTrunkZero(strCountry) ? "0" : "") + strAreaCode + strDigits;
    }
    strOut = "+";
    strOut += strIntl;
    if (bPattern) strOut += sNumber.substr(nStar);
    return true;
}

bool NumberForm::Place(std::string_view sNumber, std::string& strOut) const {
    strOut.clear();
    std::string strIntl;
    if (!pLibrary || !International(sNumber, strIntl) || strIntl.find('*') != std::string::npos)
        return false;
    return pLibrary->Place(strCountry, std::string_view(strIntl).substr(1), strOut);
}
