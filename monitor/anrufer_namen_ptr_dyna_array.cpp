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
    // The index describes the old records, so it is marked stale rather than copied; the next
    // lookup rebuilds it through CheckIndex.
    bIndexValid = false;
    return *this;
}

// The pools change hands together with the pointer arrays, because the records lie in the pools'
// memory. Each array keeps its own pForm, so neither index fits its new records and both are
// marked stale.
void AnruferNamenPtrDynaArray::SwapRecords(AnruferNamenPtrDynaArray& other) {
    if (&other == this) return;
    PointerArray.swap(other.PointerArray);
    pool.Swap(other.pool);
    std::swap(nSortKeys, other.nSortKeys);
    pSortKeys.swap(other.pSortKeys);
    bIndexValid = false;
    other.bIndexValid = false;
}

void AnruferNamenPtrDynaArray::SetNumberForm(const NumberForm* p) {
    pForm = p;
    bIndexValid = false;
}

// Every indexed lookup calls this first. It rebuilds the index when it is marked stale, when its
// count differs from the array's, or when the order numbers are used up. Rebuilding numbers the
// records by position: three records get 0 to 2, and nNextOrder becomes 3.
void AnruferNamenPtrDynaArray::CheckIndex() {
    if (bIndexValid && index.Count() == GetCount() &&
        nNextOrder < std::numeric_limits<uint32_t>::max())
        return;
    index.Clear(pForm);
    const uint32_t n = GetCount();
    index.Reserve(n);
    index.AddAll(n, [this](uint32_t i) { return Eintrag(i); });
    nNextOrder = n;
    bIndexValid = true;
}

DynaSlot* AnruferNamenPtrDynaArray::Add(const void* pModel) {
    DynaSlot* pSlot = PtrDynaArray::Add(pModel);
    // An appended record takes the next order number, which is higher than all given so far, so
    // the index can follow without being rebuilt.
    if (pSlot && bIndexValid) index.Add(Eintrag(GetCount() - 1), nNextOrder++);
    return pSlot;
}

DynaSlot* AnruferNamenPtrDynaArray::InsertAt(const void* pModel, uint32_t nPos) {
    if (nPos >= GetCount()) return Add(pModel);
    // An insertion in the middle would need an order number between two existing ones, so the
    // index is given up instead.
    bIndexValid = false;
    return PtrDynaArray::InsertAt(pModel, nPos);
}

DynaSlot* AnruferNamenPtrDynaArray::ElementAt(uint32_t nPos) {
    if (nPos == GetCount()) bIndexValid = false;
    return PtrDynaArray::ElementAt(nPos);
}

void AnruferNamenPtrDynaArray::RemoveAt(uint32_t nPos) {
    if (nPos >= GetCount()) return;
    uint32_t nOrder = 0;
    // The index must let go of the record while it still exists, hence before the base call. The
    // others keep their numbers: taking 1 out of 0, 1, 2 leaves 0 and 2, still in array order.
    if (bIndexValid && !index.Remove(Eintrag(nPos), nOrder)) bIndexValid = false;
    PtrDynaArray::RemoveAt(nPos);
}

void AnruferNamenPtrDynaArray::RemoveAll() {
    // Every record lives in the pool: freeing its blocks deletes them all.
    PointerArray->RemoveAll();
    pool.Clear();
    bIndexValid = false;
}

void AnruferNamenPtrDynaArray::SortByValues(int nKeys, const int16_t* pWerte, size_t nWerte) {
    PtrDynaArray::SortByValues(nKeys, pWerte, nWerte);
    // Order numbers follow positions, which sorting changes.
    bIndexValid = false;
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
    if (!bIndexValid) {
        std::memcpy(p, &e, sizeof e);
        return;
    }
    uint32_t nOrder = 0;
    // The record is taken out of the index before its bytes change, since its old content is what
    // it was entered under. It goes back with its old order number and so keeps its rank among
    // entries that match the same number.
    const bool bFound = index.Remove(p, nOrder);
    std::memcpy(p, &e, sizeof e);
    if (bFound)
        index.Add(p, nOrder);
    else
        bIndexValid = false;
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::Suche(const char* szNummer, int16_t nSI) {
    CheckIndex();
    return index.Find(szNummer, nSI);
}

// Answers the same question as Suche but without the index: the first record in array order that
// matches wins. With a number form set, both the number and each pattern are brought to canonical
// form before Passt compares them; without one they are compared as they stand.
VerzeichnisEintrag* AnruferNamenPtrDynaArray::FindByWalk(const char* szNummer, int16_t nSI) {
    std::string strNumber, strPattern;
    if (pForm) pForm->Canonical(szNummer, strNumber);
    const char* szForm = pForm ? strNumber.c_str() : szNummer;
    const uint32_t n = GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        VerzeichnisEintrag* e = Eintrag(i);
        const char* szPattern = e->szNummer;
        if (pForm) {
            pForm->Canonical(FeldText(e->szNummer), strPattern);
            szPattern = strPattern.c_str();
        }
        if (Passt(szForm, nSI, szPattern, e->nDienst)) return e;
    }
    return nullptr;
}

VerzeichnisEintrag* AnruferNamenPtrDynaArray::Gleich(const char* szNummer) {
    CheckIndex();
    return index.Equal(szNummer);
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
