// SPDX-License-Identifier: GPL-3.0-or-later
// The directory's number rule.
#include "monitor/verzeichnis_eintrag.h"

#include <cstring>

// Classifies directory entries by how their name or number begins, and matches a call's number and
// service against an entry's pattern and service.
bool IstPlatzhalter(const VerzeichnisEintrag& e) {
    return std::strncmp(e.szName, szPlatzhalterAnfang, sizeof szPlatzhalterAnfang - 1) == 0;
}

bool IstSpeicherbar(const VerzeichnisEintrag& e) {
    return e.szNummer[0] != '#' && e.szNummer[0] != '$';
}

int Passt(const char* szNummer, int16_t nRufDienst, const char* szMuster, int16_t nEintragDienst) {
    if (szNummer[0] == '0') ++szNummer;
    if (szMuster[0] == '0') ++szMuster;
    if (const char* pStern = std::strchr(szMuster, '*')) {
        // For "0301*" only "301" is compared, so "0301234" fits; a lone "*" compares nothing and
        // fits every number.
        if (std::strncmp(szMuster, szNummer, size_t(pStern - szMuster)) != 0) return 0;
    } else if (std::strcmp(szMuster, szNummer) != 0) {
        return 0;
    }
    return nEintragDienst == 0 || nEintragDienst == nRufDienst ? 1 : 0;
}
