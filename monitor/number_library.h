// What the number form asks of a phone-number library: the place a number
// belongs to. The program uses the loaded libphonenumber plugin
// (LoadedNumberLibrary); tests may use a fake.
#pragma once

#include <string>
#include <string_view>

class NumberLibrary {
public:
    virtual ~NumberLibrary() = default;

    // The place of a number given as international digits, in German and
    // UTF-8 ("München"; "Mobilfunk" for a mobile number). False when the
    // library is missing or knows no place for it.
    virtual bool Place(std::string_view sDigits, std::string& strOut) = 0;
};
