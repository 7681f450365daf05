// SPDX-License-Identifier: GPL-3.0-or-later
// The own country and area code in "Rufwacht.ini": the section [Nummern]
// with the keys Land (default 49) and Vorwahl (default empty). An empty
// Land is the user's choice to compare numbers as typed.
#pragma once

#include <string>

#include "monitor/number_form.h"

class IniFile;

inline constexpr const char szNumberIniFile[] = "Rufwacht.ini";

// The settings as the file holds them; missing keys take their defaults.
NumberSettings ReadNumberSettings(const IniFile& ini);
// Puts both keys into the file's content (written by the caller).
void StoreNumberSettings(const NumberSettings& settings, IniFile& ini);

// Whether a text is usable as the country code (digits, optionally after
// '+' or "00"; empty allowed) or as the area code (digits, empty allowed).
bool CountryCodeValid(const std::string& str);
bool AreaCodeValid(const std::string& str);
