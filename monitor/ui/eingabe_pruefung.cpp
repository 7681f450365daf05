// SPDX-License-Identifier: GPL-3.0-or-later
// The shared input checks of the directory dialogs.
#include "monitor/ui/eingabe_pruefung.h"

#include "platform/qt/zedit_line.h"
#include "ui/meldung_cls.h"

const char szEingabefehler[] = "Eingabefehler";
const char szRufNrFehlt[] = "\nEine Rufnummer mu\xDF angegeben werden !";
const char szWildcardFalsch[] = "\nWildcard '*' nur am Ende der RufNr zul\xE4ssig !";
const char szRufNrAnfangFalsch[] = "\nEine Rufnummer darf nicht mit '#' oder '$' beginnen.";
const char szNameFehlt[] = "\nEin Name mu\xDF angegeben werden !";
const char szDienstFalsch[] = "\nUng\xFCltige Dienstangabe !";
const char szStrichFalsch[] = "\nEin Eintrag darf kein '|' enthalten.";

// Looking at the first '*' is enough: in "12*" it stands at 2, and 3 < 3 is false, so the number
// passes; "1*2" and "**" have a character after it and fail.
bool WildcardNichtAmEnde(const std::string& strNummer) {
    const size_t nStern = strNummer.find('*');
    return nStern != std::string::npos && nStern + 1 < strNummer.size();
}

// An empty number passes here; a missing number has its own text, szRufNrFehlt.
bool NummerAnfangFalsch(const std::string& strNummer) {
    return !strNummer.empty() && (strNummer[0] == '#' || strNummer[0] == '$');
}

bool HatStrich(const std::string& strText) {
    return strText.find('|') != std::string::npos;
}

// Selection and focus are set after the message, so the next key typed replaces the wrong text.
int EingabeAblehnen(zWindow* pDialog, zEditLine& rFeld, const char* szText) {
    ShowMeldung(pDialog, szText, szEingabefehler);
    rFeld.SetSelection(0, 99);
    rFeld.SetFocus();
    return 0;
}
