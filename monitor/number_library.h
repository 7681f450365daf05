// SPDX-License-Identifier: GPL-3.0-or-later
// What the number form asks of a phone-number library: the place a number
// belongs to. The program uses the place table of its own country
// (CachedPlaceLibrary); tests may use a fake.
#pragma once

#include <string>
#include <string_view>

class NumberLibrary {
public:
    virtual ~NumberLibrary() = default;

    // The place of a number given as international digits, for a user in
    // the country of code sCountry, in German and UTF-8 ("München";
    // "Mobilfunk" for a mobile number; a country's name for numbers of
    // other countries). False when the library knows no place for it (yet).
    virtual bool Place(std::string_view sCountry, std::string_view sDigits,
                       std::string& strOut) = 0;
};
