// SPDX-License-Identifier: GPL-3.0-or-later
// The place of an unknown caller by the number form's library.
#include "monitor/caller_place.h"

#include "monitor/feld_text.h"
#include "monitor/list_line.h"
#include "monitor/number_form.h"
#include "util/windows_1252.h"

std::string PlaceOfUnknownCaller(const AnrufEintrag& anruf, const NumberForm& form) {
    if (FeldText(anruf.szName) != szUnbekannt || anruf.szRufNr[0] == '\0') return {};
    std::string strPlace;
    if (!form.Place(FeldText(anruf.szRufNr), strPlace)) return {};
    return Utf8ToWindows1252(strPlace);
}
