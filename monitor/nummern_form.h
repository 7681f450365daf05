// The one form in which the directory and the actions compare numbers: the
// national form for the own country ("0891234567"), "00" and the
// international digits for other countries, local numbers with the own area
// code in front. Typed separators are ignored; internal and short numbers
// stay as they are; with an empty country code nothing is changed.
#pragma once

#include <string>
#include <string_view>

class NummernBibliothek;

// The settings the form follows, as the program reads them (own country
// code without prefix, own area code with or without its '0').
struct NummernEinstellungen {
    std::string strLand = "49";
    std::string strVorwahl;
};

class NummernForm {
public:
    // pBibliothek parses and formats full international numbers; null
    // leaves them to the plain rule (country code replaced by the trunk '0'
    // for the own country, "00" in front for others).
    explicit NummernForm(NummernEinstellungen einstellungen = {},
                         NummernBibliothek* pBibliothek = nullptr);

    // Writes the comparison form of a number or a directory pattern to
    // strAus. A pattern's text from its first '*' on is kept after the
    // converted prefix. Texts with other characters than digits, one leading
    // '+', blanks, '/', '-', '.', '(' and ')' stay as they are.
    void Kanonisch(std::string_view sNummer, std::string& strAus) const;
    std::string Kanonisch(std::string_view sNummer) const;

    // Whether any number is changed at all (a country code is set).
    bool Aktiv() const { return !strLand.empty(); }
    const NummernEinstellungen& Einstellungen() const { return einstellungen; }

    // The number's place by the library, for a number in any form the
    // comparison knows; false when none is known. Internal, short and local
    // numbers without area code have none.
    bool Ort(std::string_view sNummer, std::string& strAus) const;

private:
    // The international digits ("49891234567") of a cleaned number, or an
    // empty text when the number is not one the library may be asked about.
    std::string International(std::string_view sKanonisch) const;

    NummernEinstellungen einstellungen;
    std::string strLand;     // digits of the country code
    std::string strVorwahl;  // digits of the area code without its '0'
    NummernBibliothek* pBibliothek;
};
