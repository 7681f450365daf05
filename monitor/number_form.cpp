// The comparison form of numbers and patterns.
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

// True for an empty text as well, so callers check the length themselves.
bool OnlyDigits(std::string_view s) {
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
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

std::string NumberForm::Canonical(std::string_view sNumber) const {
    std::string str;
    Canonical(sNumber, str);
    return str;
}

void NumberForm::Canonical(std::string_view sNumber, std::string& strOut) const {
    // The common case first and without any work: a national number as the
    // line delivers it is its own form.
    const bool bNational =
        !sNumber.empty() && sNumber[0] == '0' && (sNumber.size() == 1 || sNumber[1] != '0');
    // A leading '*' or '#' marks an internal number or a code, which must not be taken for a
    // pattern with an empty prefix.
    if (!Active() || sNumber.empty() || sNumber[0] == '*' || sNumber[0] == '#' ||
        (bNational && OnlyDigits(sNumber))) {
        strOut.assign(sNumber);
        return;
    }
    // "0049 89 12*34" is split into "0049 89 12" and "*34"; the head becomes "08912" and the
    // result "08912*34".
    const size_t nStar = sNumber.find('*');
    const bool bPattern = nStar != std::string_view::npos;
    const std::string_view sHead = sNumber.substr(0, nStar);
    const std::string_view sRest = bPattern ? sNumber.substr(nStar) : std::string_view();

    std::string strDigits;
    bool bPlus = false;
    for (size_t i = 0; i < sHead.size(); ++i) {
        const char c = sHead[i];
        if (IsDigit(c)) {
            strDigits += c;
        } else if (c == '+' && strDigits.empty() && !bPlus) {
            // A '+' behind a digit or a second '+' falls through to the last branch and leaves the
            // text as typed.
            bPlus = true;
        } else if (IsSeparator(c)) {
            // "+49 (0)89": the trunk prefix written after a country code
            // is not part of the number.
            if (c == '(' && sHead.substr(i, 3) == "(0)" && (bPlus || strDigits.starts_with("00")) &&
                !strDigits.empty())
                i += 2;
        } else {
            strOut.assign(sNumber);
            return;
        }
    }
    const bool bInternational = bPlus || strDigits.starts_with("00");
    // Fewer than five digits is a short number such as 110. An international pattern is exempt:
    // "+43 1*" has three digits and still becomes "00431*".
    if (strDigits.empty() || (strDigits.size() < 5 && (!bPattern || !bInternational))) {
        strOut.assign(sNumber);
        return;
    }
    if (bInternational) {
        const std::string_view sIntl = std::string_view(strDigits).substr(bPlus ? 0 : 2);
        // Happens for "00*", where nothing follows the prefix.
        if (sIntl.empty()) {
            strOut.assign(sNumber);
            return;
        }
        // Whole numbers go to the library; a pattern's prefix is no number
        // it could read, so prefixes always take the plain rule.
        if (!bPattern && pLibrary && pLibrary->Canonical(sIntl, strCountry, strOut)) return;
        if (sIntl.starts_with(strCountry)) {
            const std::string_view sNational = sIntl.substr(strCountry.size());
            // A trunk '0' typed behind the country code is not doubled.
            strOut.assign(sNational.starts_with('0') ? "" : "0");
            strOut += sNational;
        } else {
            strOut.assign("00");
            strOut += sIntl;
        }
    } else if (strDigits[0] == '0' || strAreaCode.empty()) {
        strOut = strDigits;
    } else {
        strOut.assign("0");
        strOut += strAreaCode;
        strOut += strDigits;
    }
    strOut += sRest;
}

// "0891234567" gives "49891234567" for country 49. Patterns, short numbers and local numbers
// without an area code give an empty text.
std::string NumberForm::International(std::string_view sCanonical) const {
    if (sCanonical.size() < 5 || !OnlyDigits(sCanonical) || sCanonical[0] != '0') return {};
    if (sCanonical.starts_with("00")) return std::string(sCanonical.substr(2));
    return strCountry + std::string(sCanonical.substr(1));
}

bool NumberForm::Place(std::string_view sNumber, std::string& strOut) const {
    strOut.clear();
    if (!Active() || !pLibrary) return false;
    const std::string strIntl = International(Canonical(sNumber));
    return !strIntl.empty() && pLibrary->Place(strIntl, strOut);
}
