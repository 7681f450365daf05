// What the canonical number form asks of a phone-number library: the
// national or international form of a number given in international digits,
// and the place a number belongs to. The program uses the loaded
// libphonenumber plugin (LoadedNumberLibrary); tests may use a fake.
#pragma once

#include <string>
#include <string_view>

class NumberLibrary {
public:
    virtual ~NumberLibrary() = default;

    // sDigits: the digits of an international number after its '+' or "00"
    // (country code first, "49891234567"); sCountry: the own country code. On
    // success strOut holds the comparison form as digits: the national form
    // with its trunk prefix for a number of the own country ("0891234567"),
    // "00" and the international digits for any other ("00431234567").
    // False when the library is missing or cannot read the number.
    virtual bool Canonical(std::string_view sDigits, std::string_view sCountry,
                           std::string& strOut) = 0;

    // The place of a number given as international digits, in German and
    // UTF-8 ("München"; "Mobilfunk" for a mobile number). False when the
    // library is missing or knows no place for it.
    virtual bool Place(std::string_view sDigits, std::string& strOut) = 0;
};
