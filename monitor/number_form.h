// The one form in which the directory and the actions compare numbers: the
// national form for the own country ("0891234567"), "00" and the
// international digits for other countries, local numbers with the own area
// code in front. Typed separators are ignored; internal and short numbers
// stay as they are; with an empty country code nothing is changed.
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
    // pLibrary parses and formats full international numbers; null
    // leaves them to the plain rule (country code replaced by the trunk '0'
    // for the own country, "00" in front for others).
    explicit NumberForm(NumberSettings settings = {}, NumberLibrary* pLibrary = nullptr);

    // Writes the comparison form of a number or a directory pattern to
    // strOut. A pattern's text from its first '*' on is kept after the
    // converted prefix. Texts with other characters than digits, one leading
    // '+', blanks, '/', '-', '.', '(' and ')' stay as they are.
    void Canonical(std::string_view sNumber, std::string& strOut) const;
    std::string Canonical(std::string_view sNumber) const;

    // Whether any number is changed at all (a country code is set).
    bool Active() const { return !strCountry.empty(); }
    const NumberSettings& Settings() const { return settings; }
    NumberLibrary* Library() const { return pLibrary; }

    // The number's place by the library, for a number in any form the
    // comparison knows; false when none is known. Internal, short and local
    // numbers without area code have none.
    bool Place(std::string_view sNumber, std::string& strOut) const;

private:
    // The international digits ("49891234567") of a cleaned number, or an
    // empty text when the number is not one the library may be asked about.
    std::string International(std::string_view sCanonical) const;

    NumberSettings settings;
    std::string strCountry;   // digits of the country code
    std::string strAreaCode;  // digits of the area code without its '0'
    NumberLibrary* pLibrary;
};
