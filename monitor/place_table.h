// SPDX-License-Identifier: GPL-3.0-or-later
// The place table the monitor names unknown callers from, as rufwacht-orte
// writes it: the places of the own country by ranges of the national
// number's first digits, and every country's name by its code and the
// first three digits after it. Read from its text with every line bounded;
// held in a few compact arrays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class PlaceTable {
public:
    // Takes in a table's text for the country code sCountry (digits). False
    // (the table left empty) when the text is not a table of that country
    // in the known version, or a line is malformed or too long.
    bool Read(std::string_view sText, std::string_view sCountry);

    // The place of international digits ("49891234567"): the own country's
    // place ("München", "Mobilfunk", the country's name where the table
    // names no finer place), or another country's name ("Österreich").
    // UTF-8. False when the table knows none.
    bool Place(std::string_view sDigits, std::string& strOut) const;

    const std::string& Country() const { return strCountry; }

    // The largest table text Read takes in.
    static constexpr size_t nMaxText = 8u << 20;

private:
    struct Range {
        uint32_t nFrom;
        uint32_t nTo;
        uint32_t nName;
    };
    struct CountryRange {
        uint16_t wCode;
        uint16_t wFrom;
        uint16_t wTo;
        uint32_t nName;
    };
    uint32_t Name(std::string_view sName, std::unordered_map<std::string, uint32_t>& aIndex);

    std::string strCountry;
    int nDigits = 0;
    std::vector<Range> aPlaces;            // sorted, not overlapping
    std::vector<CountryRange> aCountries;  // sorted by code and range
    std::vector<std::string> aNames;
};
