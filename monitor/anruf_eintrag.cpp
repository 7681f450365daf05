// SPDX-License-Identifier: GPL-3.0-or-later
// The leading-zero rule.
#include "monitor/anruf_eintrag.h"

#include <string>

#include "monitor/feld_text.h"

// The number is gathered at full length first, so the length test sees all its characters and the
// cut comes after the zero is added.
void NullVoranstellen(const char* szNummer, int16_t nNullAbLaenge, char (&szRufNr)[22]) {
    std::string strNummer;
    while (!IstFeldEnde(*szNummer)) strNummer += *szNummer++;
    if (!strNummer.empty() && strNummer[0] >= '1' && strNummer[0] <= '9' &&
        long(strNummer.size()) >= long(nNullAbLaenge))
        strNummer.insert(strNummer.begin(), '0');
    FeldSetzen(szRufNr, strNummer);
}
