// The record pool on the arrays' heap.
#include "monitor/eintrags_vorrat.h"

#include <cstring>

#include "util/dyna_heap.h"

void* EintragsVorrat::NehmenLangsam() {
    if (pZurueck) {
        void* p = pZurueck;
        std::memcpy(&pZurueck, p, sizeof pZurueck);
        return p;
    }
    if (nFrei == 0) {
        // Blocks double from 64 records up to 16,384, so small directories
        // stay small and large ones take few blocks.
        const size_t nAnzahl = aBloecke.size() < 8 ? size_t(64) << aBloecke.size() : 16384;
        aBloecke.reserve(aBloecke.size() + 1);
        void* pBlock = DynaAlloc(nAnzahl * nGroesse);
        if (!pBlock) return nullptr;
        aBloecke.push_back(pBlock);
        pFrei = static_cast<char*>(pBlock);
        nFrei = nAnzahl;
    }
    void* p = pFrei;
    pFrei += nGroesse;
    --nFrei;
    return p;
}

void EintragsVorrat::Zurueckgeben(void* pRecord) {
    if (!pRecord) return;
    std::memcpy(pRecord, &pZurueck, sizeof pZurueck);
    pZurueck = pRecord;
}

void EintragsVorrat::Leeren() {
    for (void* p : aBloecke) DynaFree(p);
    aBloecke.clear();
    pFrei = nullptr;
    nFrei = 0;
    pZurueck = nullptr;
}
