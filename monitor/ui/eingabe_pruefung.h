// SPDX-License-Identifier: GPL-3.0-or-later
// The input checks and messages the directory dialogs share: the texts of
// the message window "Eingabefehler", the rules for the number (the '*'
// wildcard, no '#' or '$' in front, no '|' in any field), and the refusal that selects the field
// in error.
#pragma once

#include <cstddef>
#include <string>

class zEditLine;
class zWindow;

extern const char szEingabefehler[];
extern const char szRufNrFehlt[];
extern const char szWildcardFalsch[];
extern const char szRufNrAnfangFalsch[];
extern const char szNameFehlt[];
extern const char szDienstFalsch[];
extern const char szStrichFalsch[];

// Whether the first '*' of the number is followed by another character.
bool WildcardNichtAmEnde(const std::string& strNummer);

// Whether the number begins with '#' or '$': the data file would read such
// an entry back as a header or a setting line, so it cannot be stored.
bool NummerAnfangFalsch(const std::string& strNummer);

// Whether the text holds a '|': the data file separates the fields of a
// line by it, so such a field would read back as other fields.
bool HatStrich(const std::string& strText);

// Shows the input error over the dialog, then selects the whole text of
// the field (0 to 99) and gives it the focus. Returns 0, the refusal.
int EingabeAblehnen(zWindow* pDialog, zEditLine& rFeld, const char* szText);

// Copies a control's text into a record's text field, cut to its size.
template <size_t N>
void TextUebernehmen(char (&szFeld)[N], const std::string& strText) {
    const size_t n = strText.size() < N - 1 ? strText.size() : N - 1;
    strText.copy(szFeld, n);
    szFeld[n] = '\0';
}
