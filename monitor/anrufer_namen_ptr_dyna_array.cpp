// Lookup and naming in the caller directory.
#include "monitor/anrufer_namen_ptr_dyna_array.h"

#include <cstring>

#include "monitor/feld_text.h"

VerzeichnisEintrag* AnruferNamenPtrDynaArray::Suche(const char* szNummer, int16_t nSI) {
    const uint32_t n = GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        VerzeichnisEintrag* e = Eintrag(i);
        if (Passt(szNummer, nSI, e->szNummer, e->nDienst)) return e;
    }
    return nullptr;
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::Gleich(const char* szNummer) {
    const uint32_t n = GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        VerzeichnisEintrag* e = Eintrag(i);
        if (std::strncmp(e->szNummer, szNummer, sizeof e->szNummer) == 0) return e;
    }
    return nullptr;
}

void AnruferNamenPtrDynaArray::SetzeName(const char* szNummer, const char* szName) {
    VerzeichnisEintrag eNeu{};
    FeldSetzen(eNeu.szNummer, szNummer);
    FeldSetzen(eNeu.szName, szName);
    if (VerzeichnisEintrag* e = Gleich(eNeu.szNummer))
        std::memcpy(e->szName, eNeu.szName, sizeof e->szName);
    else
        Anhaengen(eNeu);
}

void AnruferNamenPtrDynaArray::UnbekanntEintragen(const char* szNummer) {
    VerzeichnisEintrag eNeu{};
    FeldSetzen(eNeu.szNummer, szNummer);
    if (Gleich(eNeu.szNummer)) return;
    FeldSetzen(eNeu.szName, szAnruferUnbekannt);
    Anhaengen(eNeu);
}
