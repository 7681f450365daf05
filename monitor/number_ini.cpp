// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and storing the number settings of "Rufwacht.ini".
#include "monitor/number_ini.h"

#include "monitor/ini_file.h"

namespace {

// Moves the own country and area code between the ini content and NumberSettings, and checks typed
// codes. Reading does not validate: a malformed stored value is returned as it stands, and an
// empty Land stays empty.
constexpr const char szSection[] = "Nummern";

bool OnlyDigits(const std::string& str, size_t nFrom) {
    for (size_t i = nFrom; i < str.size(); ++i)
        if (str[i] < '0' || str[i] > '9') return false;
    return true;
}

}  // namespace

NumberSettings ReadNumberSettings(const IniFile& ini) {
    NumberSettings s;
    s.strCountry = ini.Value(szSection, "Land", "49");
    s.strAreaCode = ini.Value(szSection, "Vorwahl", "");
    return s;
}

void StoreNumberSettings(const NumberSettings& s, IniFile& ini) {
    ini.Set(szSection, "Land", s.strCountry);
    ini.Set(szSection, "Vorwahl", s.strAreaCode);
}

bool CountryCodeValid(const std::string& str) {
    size_t nFrom = 0;
    if (str.starts_with('+'))
        nFrom = 1;
    else if (str.starts_with("00"))
        nFrom = 2;
    // A prefix needs digits after it, while an empty text passes because nFrom is then 0. The
    // limit of 6 counts the prefix too.
    if (nFrom > 0 && str.size() == nFrom) return false;
    return str.size() <= 6 && OnlyDigits(str, nFrom);
}

bool AreaCodeValid(const std::string& str) {
    return str.size() <= 8 && OnlyDigits(str, 0);
}
