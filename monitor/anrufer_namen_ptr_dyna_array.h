// SPDX-License-Identifier: GPL-3.0-or-later
// The caller directory: an owning array of VerzeichnisEintrag records in
// directory order, with the lookup of a call's entry, the set-name operation
// and the registration of callers that no entry names. Numbers are compared
// as written first; only where that finds nothing, in the international form
// of the given NumberForm. Lookups go through two indexes, one for each
// comparison, that every change made through this class keeps up to date
// (the second is built on its first use).
#pragma once

#include <cstdint>
#include <cstring>

#include "monitor/directory_index.h"
#include "monitor/entry_pool.h"
#include "monitor/verzeichnis_eintrag.h"
#include "util/contract.h"
#include "util/ptr_dyna_array.h"

class NumberForm;

class AnruferNamenPtrDynaArray : public PtrDynaArray {
public:
    AnruferNamenPtrDynaArray() : PtrDynaArray(sizeof(VerzeichnisEintrag)) {}
    // Copies the records and the form; the index is built anew on first use.
    AnruferNamenPtrDynaArray(const AnruferNamenPtrDynaArray& other);
    AnruferNamenPtrDynaArray& operator=(const AnruferNamenPtrDynaArray& other);
    ~AnruferNamenPtrDynaArray() override;

    // The records come from a pool of blocks on the arrays' heap.
    void* CreateElement(const void* pModel) override;
    void DeleteElement(void* pRecord) override;

    // The form numbers are compared in when the comparison as written finds
    // nothing (it must outlive the array); null compares them as written only.
    void SetNumberForm(const NumberForm* pForm);
    const NumberForm* GetNumberForm() const { return pForm; }

    // Appends a copy of the entry at the end.
    void Anhaengen(const VerzeichnisEintrag& e) { Add(&e); }

    // Changes of the array, with the index kept up to date. The records
    // keep their addresses; a changed number goes through Replace.
    DynaSlot* Add(const void* pModel);
    DynaSlot* InsertAt(const void* pModel, uint32_t nPos);
    DynaSlot* ElementAt(uint32_t nPos);
    void RemoveAt(uint32_t nPos);
    void RemoveAll();
    template <typename... Werte>
    void Sort(int nKeys, Werte... werte) {
        PtrDynaArray::Sort(nKeys, werte...);
        Invalidate();
    }
    void SortByValues(int nKeys, const int16_t* pWerte, size_t nWerte);
    // Appends an all-zero entry and returns it for filling in; null (reported)
    // when no room could be had. Its number must be set before the next lookup.
    // (Inline: reading the data file appends one per line.)
    VerzeichnisEintrag* NeuerEintrag() {
        if (nElementSize != sizeof(VerzeichnisEintrag)) return NewEntryOtherSize();
        void* p = pool.Take();
        if (!RUFWACHT_ASSERT_AT(p != nullptr, "pTmp > 0", "DARRAY", 211)) return nullptr;
        if (!PointerArray->Add(p)) {
            pool.GiveBack(p);
            return nullptr;
        }
        std::memset(p, 0, sizeof(VerzeichnisEintrag));
        // The number is not there yet: the index takes the entry at the next lookup.
        exact.bValid = false;
        international.bValid = false;
        return static_cast<VerzeichnisEintrag*>(p);
    }
    // Makes room for nWeitere more entries at once (the slots grow by their
    // step otherwise); false when the room could not be had.
    bool PlatzFuer(uint32_t nWeitere);
    // Overwrites the entry at nPos (below the count) with e; its place in
    // the order and its address stay.
    void Replace(uint32_t nPos, const VerzeichnisEintrag& e);
    // Exchanges the records (and their order and sort keys) with another
    // directory; each keeps its form, and both indexes are built anew.
    void SwapRecords(AnruferNamenPtrDynaArray& other);

    // Read access; a number changed through this pointer must be written
    // back with Replace, or the lookups miss it.
    VerzeichnisEintrag* Eintrag(uint32_t nPos) {
        return static_cast<VerzeichnisEintrag*>(GetAt(nPos));
    }
    const VerzeichnisEintrag* Eintrag(uint32_t nPos) const {
        return static_cast<const VerzeichnisEintrag*>(
            const_cast<AnruferNamenPtrDynaArray*>(this)->GetAt(nPos));
    }

    // The first entry, in directory order, whose pattern and service fit the
    // number and the call's service (Passt on the texts as written); when
    // none does, the first entry that fits in the international form,
    // placeholders passed over; null when none fits.
    VerzeichnisEintrag* Suche(const char* szNummer, int16_t nSI);
    // The same by walking the entries in directory order, without the index.
    VerzeichnisEintrag* FindByWalk(const char* szCalled, int16_t nSI);

    // Gives the name to the number: the first entry whose number equals it
    // byte for byte takes the name, or else the first whose number is the
    // same in the international form; else a new entry (service 0, not
    // refused) is appended. Number and name end at their first field-ending
    // byte and are cut to 21 and 26 characters.
    void SetzeName(const char* szNummer, const char* szName);

    // Registers a caller that no entry names: unless an entry has this
    // number (as written or in the international form), a placeholder entry
    // "<Anrufer unbekannt>" is appended.
    void UnbekanntEintragen(const char* szNummer);

private:
    // NeuerEintrag for records of another size than the entry's (taken over
    // by an assignment): a record made by CreateElement.
    VerzeichnisEintrag* NewEntryOtherSize();
    VerzeichnisEintrag* Gleich(const char* szNummer);

    // One index with its state: up to date or to be built anew.
    struct Index {
        DirectoryIndex index;
        bool bValid = false;
        uint32_t nNextOrder = 0;
    };
    // Builds the index from the entries when it is not up to date; the
    // international one only with an active form (false without).
    void CheckIndex(Index& x, const NumberForm* pIndexForm);
    bool CheckInternational();
    void Invalidate() {
        exact.bValid = false;
        international.bValid = false;
    }
    // The entry taken out of (Remove) or put into (Add) every valid index.
    void IndexRemove(VerzeichnisEintrag* p, uint32_t anOrder[2]);
    void IndexAdd(VerzeichnisEintrag* p, const uint32_t* pOrder);

    EntryPool pool{sizeof(VerzeichnisEintrag)};
    const NumberForm* pForm = nullptr;
    Index exact;
    Index international;
};
