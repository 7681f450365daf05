// SPDX-License-Identifier: GPL-3.0-or-later
// Lookup and naming in the caller directory, and the index kept beside it.
#include "monitor/anrufer_namen_ptr_dyna_array.h"

#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "monitor/feld_text.h"
#include "monitor/number_form.h"
#include "util/contract.h"

// The base copy would make its records before this class's pool exists.
AnruferNamenPtrDynaArray::AnruferNamenPtrDynaArray(const AnruferNamenPtrDynaArray& other)
    : PtrDynaArray(sizeof(VerzeichnisEintrag)) {
    *this = other;
}

// The records must go here: once the base destructor runs, the pool is already destroyed and
// virtual calls no longer reach this class's overrides.
AnruferNamenPtrDynaArray::~AnruferNamenPtrDynaArray() {
    RemoveAll();
}

// The pool hands out blocks for VerzeichnisEintrag only, so any other element size is left to the
// base class. Without a model the record is filled with cFuellByte, not left as the pool gave it.
void* AnruferNamenPtrDynaArray::CreateElement(const void* pModel) {
    if (nElementSize != sizeof(VerzeichnisEintrag)) return PtrDynaArray::CreateElement(pModel);
    void* pTmp = pool.Take();
    if (!RUFWACHT_ASSERT_AT(pTmp != nullptr, "pTmp > 0", "DARRAY", 211)) return nullptr;
    if (pModel != nullptr)
        std::memcpy(pTmp, pModel, sizeof(VerzeichnisEintrag));
    else
        std::memset(pTmp, cFuellByte, sizeof(VerzeichnisEintrag));
    return pTmp;
}

// Makes the same size test as CreateElement, so that a record goes back to where it was taken
// from.
void AnruferNamenPtrDynaArray::DeleteElement(void* pRecord) {
    if (nElementSize != sizeof(VerzeichnisEintrag))
        PtrDynaArray::DeleteElement(pRecord);
    else
        pool.GiveBack(pRecord);
}

AnruferNamenPtrDynaArray& AnruferNamenPtrDynaArray::operator=(
    const AnruferNamenPtrDynaArray& other) {
    if (&other == this) return *this;
    PtrDynaArray::operator=(other);
    pForm = other.pForm;
    Invalidate();
    return *this;
}

void AnruferNamenPtrDynaArray::SwapRecords(AnruferNamenPtrDynaArray& other) {
    if (&other == this) return;
    PointerArray.swap(other.PointerArray);
    pool.Swap(other.pool);
    std::swap(nSortKeys, other.nSortKeys);
    pSortKeys.swap(other.pSortKeys);
    Invalidate();
    other.Invalidate();
}

void AnruferNamenPtrDynaArray::SetNumberForm(const NumberForm* p) {
    pForm = p;
    Invalidate();
}

void AnruferNamenPtrDynaArray::CheckIndex(Index& x, const NumberForm* pIndexForm) {
    if (x.bValid && x.index.Count() == GetCount() &&
        x.nNextOrder < std::numeric_limits<uint32_t>::max())
        return;
    x.index.Clear(pIndexForm);
    const uint32_t n = GetCount();
    x.index.Reserve(n);
    x.index.AddAll(n, [this](uint32_t i) { return Eintrag(i); });
    x.nNextOrder = n;
    x.bValid = true;
}

bool AnruferNamenPtrDynaArray::CheckInternational() {
    if (!pForm || !pForm->Active()) return false;
    CheckIndex(international, pForm);
    return true;
}

void AnruferNamenPtrDynaArray::IndexRemove(VerzeichnisEintrag* p, uint32_t anOrder[2]) {
    Index* aIndexes[2] = {&exact, &international};
    for (int i = 0; i < 2; ++i)
        if (aIndexes[i]->bValid && !aIndexes[i]->index.Remove(p, anOrder[i]))
            aIndexes[i]->bValid = false;
}

void AnruferNamenPtrDynaArray::IndexAdd(VerzeichnisEintrag* p, const uint32_t* pOrder) {
    Index* aIndexes[2] = {&exact, &international};
    for (int i = 0; i < 2; ++i)
        if (aIndexes[i]->bValid)
            aIndexes[i]->index.Add(p, pOrder ? pOrder[i] : aIndexes[i]->nNextOrder++);
}

DynaSlot* AnruferNamenPtrDynaArray::Add(const void* pModel) {
    DynaSlot* pSlot = PtrDynaArray::Add(pModel);
    if (pSlot) IndexAdd(Eintrag(GetCount() - 1), nullptr);
    return pSlot;
}

DynaSlot* AnruferNamenPtrDynaArray::InsertAt(const void* pModel, uint32_t nPos) {
    if (nPos >= GetCount()) return Add(pModel);
    Invalidate();
    return PtrDynaArray::InsertAt(pModel, nPos);
}

DynaSlot* AnruferNamenPtrDynaArray::ElementAt(uint32_t nPos) {
    if (nPos == GetCount()) Invalidate();
    return PtrDynaArray::ElementAt(nPos);
}

void AnruferNamenPtrDynaArray::RemoveAt(uint32_t nPos) {
    if (nPos >= GetCount()) return;
    uint32_t anOrder[2] = {};
    IndexRemove(Eintrag(nPos), anOrder);
    PtrDynaArray::RemoveAt(nPos);
}

void AnruferNamenPtrDynaArray::RemoveAll() {
    // Every record lives in the pool: freeing its blocks deletes them all.
    PointerArray->RemoveAll();
    pool.Clear();
    Invalidate();
}

void AnruferNamenPtrDynaArray::SortByValues(int nKeys, const int16_t* pWerte, size_t nWerte) {
    PtrDynaArray::SortByValues(nKeys, pWerte, nWerte);
    Invalidate();
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::NewEntryOtherSize() {
    DynaSlot* pSlot = Add(nullptr);
    return pSlot ? static_cast<VerzeichnisEintrag*>(*pSlot) : nullptr;
}

bool AnruferNamenPtrDynaArray::PlatzFuer(uint32_t nWeitere) {
    // Added in 64 bits so that the sum cannot wrap. Grow is given the last position needed: 10
    // records and 5 more make 14.
    const uint64_t nNoetig = uint64_t(GetCount()) + nWeitere;
    if (nWeitere == 0 || nNoetig <= PointerArray->GetCapacity()) return true;
    if (nNoetig > std::numeric_limits<uint32_t>::max()) return false;
    return PointerArray->Grow(uint32_t(nNoetig - 1));
}

void AnruferNamenPtrDynaArray::Replace(uint32_t nPos, const VerzeichnisEintrag& e) {
    VerzeichnisEintrag* p = Eintrag(nPos);
    if (!p) return;
    uint32_t anOrder[2] = {};
    IndexRemove(p, anOrder);
    std::memcpy(p, &e, sizeof e);
    IndexAdd(p, anOrder);
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::Suche(const char* szNummer, int16_t nSI) {
    CheckIndex(exact, nullptr);
    if (VerzeichnisEintrag* e = exact.index.Find(szNummer, nSI)) return e;
    return CheckInternational() ? international.index.Find(szNummer, nSI) : nullptr;
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::FindByWalk(const char* szCalled, int16_t nSI) {
    const uint32_t n = GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        VerzeichnisEintrag* e = Eintrag(i);
        if (Passt(szCalled, nSI, e->szNummer, e->nDienst)) return e;
    }
    std::string strNumber, strPattern;
    if (!pForm || !pForm->International(szCalled, strNumber) ||
        strNumber.find('*') != std::string::npos)
        return nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        VerzeichnisEintrag* e = Eintrag(i);
        if (IstPlatzhalter(*e) || !pForm->International(FeldText(e->szNummer), strPattern))
            continue;
        if (Passt(strNumber.c_str(), nSI, strPattern.c_str(), e->nDienst)) return e;
    }
    return nullptr;
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::Gleich(const char* szNummer) {
    CheckIndex(exact, nullptr);
    if (VerzeichnisEintrag* e = exact.index.Equal(szNummer)) return e;
    return CheckInternational() ? international.index.Equal(szNummer) : nullptr;
}

void AnruferNamenPtrDynaArray::SetzeName(const char* szNummer, const char* szName) {
    VerzeichnisEintrag eNeu{};
    FeldSetzen(eNeu.szNummer, szNummer);
    FeldSetzen(eNeu.szName, szName);
    // The search uses the number as the record's field holds it. With the raw szNummer, one too
    // long for the field would not match its own stored entry and would be appended again. Only
    // the name is overwritten, so the index stays valid.
    if (VerzeichnisEintrag* e = Gleich(eNeu.szNummer))
        std::memcpy(e->szName, eNeu.szName, sizeof e->szName);
    else
        Anhaengen(eNeu);
}

void AnruferNamenPtrDynaArray::UnbekanntEintragen(const char* szNummer) {
    VerzeichnisEintrag eNeu{};
    FeldSetzen(eNeu.szNummer, szNummer);
    // A number already listed is left alone, whatever its name, so repeated calls add nothing and
    // never replace a real name.
    if (Gleich(eNeu.szNummer)) return;
    FeldSetzen(eNeu.szName, szAnruferUnbekannt);
    Anhaengen(eNeu);
}
