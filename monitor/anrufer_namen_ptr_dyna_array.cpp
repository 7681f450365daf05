// Lookup and naming in the caller directory, and the index kept beside it.
#include "monitor/anrufer_namen_ptr_dyna_array.h"

#include <cstring>
#include <limits>
#include <string>

#include "monitor/feld_text.h"
#include "monitor/nummern_form.h"
#include "util/contract.h"

// The base copy would make its records before this class's pool exists.
AnruferNamenPtrDynaArray::AnruferNamenPtrDynaArray(const AnruferNamenPtrDynaArray& other)
    : PtrDynaArray(sizeof(VerzeichnisEintrag)) {
    *this = other;
}

AnruferNamenPtrDynaArray::~AnruferNamenPtrDynaArray() {
    RemoveAll();
}

void* AnruferNamenPtrDynaArray::CreateElement(const void* pModel) {
    if (nElementSize != sizeof(VerzeichnisEintrag)) return PtrDynaArray::CreateElement(pModel);
    void* pTmp = vorrat.Nehmen();
    if (!RUFWACHT_ASSERT_AT(pTmp != nullptr, "pTmp > 0", "DARRAY", 211)) return nullptr;
    if (pModel != nullptr)
        std::memcpy(pTmp, pModel, sizeof(VerzeichnisEintrag));
    else
        std::memset(pTmp, cFuellByte, sizeof(VerzeichnisEintrag));
    return pTmp;
}

void AnruferNamenPtrDynaArray::DeleteElement(void* pRecord) {
    if (nElementSize != sizeof(VerzeichnisEintrag))
        PtrDynaArray::DeleteElement(pRecord);
    else
        vorrat.Zurueckgeben(pRecord);
}

AnruferNamenPtrDynaArray& AnruferNamenPtrDynaArray::operator=(
    const AnruferNamenPtrDynaArray& other) {
    if (&other == this) return *this;
    PtrDynaArray::operator=(other);
    pForm = other.pForm;
    bIndexGueltig = false;
    return *this;
}

void AnruferNamenPtrDynaArray::SetzeNummernForm(const NummernForm* p) {
    pForm = p;
    bIndexGueltig = false;
}

void AnruferNamenPtrDynaArray::IndexPruefen() {
    if (bIndexGueltig && index.Anzahl() == GetCount() &&
        nNaechsteOrdnung < std::numeric_limits<uint32_t>::max())
        return;
    index.Leeren(pForm);
    const uint32_t n = GetCount();
    index.Reservieren(n);
    for (uint32_t i = 0; i < n; ++i) index.Hinzufuegen(Eintrag(i), i);
    nNaechsteOrdnung = n;
    bIndexGueltig = true;
}

DynaSlot* AnruferNamenPtrDynaArray::Add(const void* pModel) {
    DynaSlot* pSlot = PtrDynaArray::Add(pModel);
    if (pSlot && bIndexGueltig) index.Hinzufuegen(Eintrag(GetCount() - 1), nNaechsteOrdnung++);
    return pSlot;
}

DynaSlot* AnruferNamenPtrDynaArray::InsertAt(const void* pModel, uint32_t nPos) {
    if (nPos >= GetCount()) return Add(pModel);
    bIndexGueltig = false;
    return PtrDynaArray::InsertAt(pModel, nPos);
}

DynaSlot* AnruferNamenPtrDynaArray::ElementAt(uint32_t nPos) {
    if (nPos == GetCount()) bIndexGueltig = false;
    return PtrDynaArray::ElementAt(nPos);
}

void AnruferNamenPtrDynaArray::RemoveAt(uint32_t nPos) {
    if (nPos >= GetCount()) return;
    uint32_t nOrdnung = 0;
    if (bIndexGueltig && !index.Entfernen(Eintrag(nPos), nOrdnung)) bIndexGueltig = false;
    PtrDynaArray::RemoveAt(nPos);
}

void AnruferNamenPtrDynaArray::RemoveAll() {
    // Every record lives in the pool: freeing its blocks deletes them all.
    PointerArray->RemoveAll();
    vorrat.Leeren();
    bIndexGueltig = false;
}

void AnruferNamenPtrDynaArray::SortByValues(int nKeys, const int16_t* pWerte, size_t nWerte) {
    PtrDynaArray::SortByValues(nKeys, pWerte, nWerte);
    bIndexGueltig = false;
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::NeuerEintrag() {
    if (nElementSize != sizeof(VerzeichnisEintrag)) {
        DynaSlot* pSlot = Add(nullptr);
        return pSlot ? static_cast<VerzeichnisEintrag*>(*pSlot) : nullptr;
    }
    void* p = vorrat.Nehmen();
    if (!RUFWACHT_ASSERT_AT(p != nullptr, "pTmp > 0", "DARRAY", 211)) return nullptr;
    std::memset(p, 0, sizeof(VerzeichnisEintrag));
    if (!PointerArray->Add(p)) {
        vorrat.Zurueckgeben(p);
        return nullptr;
    }
    // The number is not there yet: the index takes the entry at the next lookup.
    bIndexGueltig = false;
    return static_cast<VerzeichnisEintrag*>(p);
}

bool AnruferNamenPtrDynaArray::PlatzFuer(uint32_t nWeitere) {
    const uint64_t nNoetig = uint64_t(GetCount()) + nWeitere;
    if (nWeitere == 0 || nNoetig <= PointerArray->GetCapacity()) return true;
    if (nNoetig > std::numeric_limits<uint32_t>::max()) return false;
    return PointerArray->Grow(uint32_t(nNoetig - 1));
}

void AnruferNamenPtrDynaArray::Ersetzen(uint32_t nPos, const VerzeichnisEintrag& e) {
    VerzeichnisEintrag* p = Eintrag(nPos);
    if (!p) return;
    if (!bIndexGueltig) {
        std::memcpy(p, &e, sizeof e);
        return;
    }
    uint32_t nOrdnung = 0;
    const bool bGefunden = index.Entfernen(p, nOrdnung);
    std::memcpy(p, &e, sizeof e);
    if (bGefunden)
        index.Hinzufuegen(p, nOrdnung);
    else
        bIndexGueltig = false;
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::Suche(const char* szNummer, int16_t nSI) {
    IndexPruefen();
    return index.Suche(szNummer, nSI);
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::SucheDurchlauf(const char* szNummer, int16_t nSI) {
    std::string strNummer, strMuster;
    if (pForm) pForm->Kanonisch(szNummer, strNummer);
    const char* szForm = pForm ? strNummer.c_str() : szNummer;
    const uint32_t n = GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        VerzeichnisEintrag* e = Eintrag(i);
        const char* szMuster = e->szNummer;
        if (pForm) {
            pForm->Kanonisch(FeldText(e->szNummer), strMuster);
            szMuster = strMuster.c_str();
        }
        if (Passt(szForm, nSI, szMuster, e->nDienst)) return e;
    }
    return nullptr;
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::Gleich(const char* szNummer) {
    IndexPruefen();
    return index.Gleich(szNummer);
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
