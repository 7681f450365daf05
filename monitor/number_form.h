// SPDX-License-Identifier: GPL-3.0-or-later
// The international form in which the directory, the actions and the pokes
// compare numbers once the comparison as written has found nothing:
// "+49891234567" for "0891234567", "089 1234567", "+49 (0)89 1234567" or
// "0049891234567", and "+4989*" for a pattern "089*". Local numbers get the
// own area code. Texts that take part only in the comparison as written have
// no such form: internal and short numbers, patterns that name no more than
// a country code ("0049*", "+43*", "0*"), and everything with an empty
// country code.
#pragma once

#include <string>
#include <string_view>

class NumberLibrary;

// The settings the form follows, as the program reads them (own country
// code without prefix, own area code with or without its '0').
struct NumberSettings {
    std::string strCountry = "49";
    std::string strAreaCode;
};

class NumberForm {
public:
    // pLibrary names the places of numbers; null leaves them unnamed.
    explicit NumberForm(NumberSettings settings = {}, NumberLibrary* pLibrary = nullptr);

    // Writes the international form of a number or a pattern to strOut and
    // returns true; false (strOut empty) when the text has none. A pattern
    // keeps its text from its first '*' on. Typed blanks, '/', '-', '.',
    // '(' and ')' are ignored; any other character gives no form.
    bool International(std::string_view sNumber, std::string& strOut) const;

    // Whether any text has a form at all (a country code is set).
    bool Active() const { return !strCountry.empty(); }
    const NumberSettings& Settings() const { return settings; }
    NumberLibrary* Library() const { return pLibrary; }
    // The own country code's digits ("49"), empty when none is set.
    const std::string& CountryDigits() const { return strCountry; }

    // The number's place by the library; false when none is known. Internal,
    // short and local numbers without area code have none.
    bool Place(std::string_view sNumber, std::string& strOut) const;

private:
    NumberSettings settings;
    std::string strCountry;   // digits of the country code
    std::string strAreaCode;  // digits of the area code without its '0'
    NumberLibrary* pLibrary;
};
