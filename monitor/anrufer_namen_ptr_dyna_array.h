// The caller directory: an owning array of VerzeichnisEintrag records in
// directory order, with the lookup of a call's entry, the set-name operation
// and the registration of callers that no entry names.
#pragma once

#include <cstdint>

#include "monitor/verzeichnis_eintrag.h"
#include "util/ptr_dyna_array.h"

class AnruferNamenPtrDynaArray : public PtrDynaArray {
public:
    AnruferNamenPtrDynaArray() : PtrDynaArray(sizeof(VerzeichnisEintrag)) {}

    // Appends a copy of the entry at the end.
    void Anhaengen(const VerzeichnisEintrag& e) { Add(&e); }

    VerzeichnisEintrag* Eintrag(uint32_t nPos) {
        return static_cast<VerzeichnisEintrag*>(GetAt(nPos));
    }
    const VerzeichnisEintrag* Eintrag(uint32_t nPos) const {
        return static_cast<const VerzeichnisEintrag*>(
            const_cast<AnruferNamenPtrDynaArray*>(this)->GetAt(nPos));
    }

    // The first entry, in directory order, whose pattern and service fit the
    // number and the call's service (Passt); null when none fits.
    VerzeichnisEintrag* Suche(const char* szNummer, int16_t nSI);

    // Gives the name to the number: the first entry whose number equals it
    // byte for byte takes the name, else a new entry (service 0, not
    // refused) is appended. Number and name end at their first field-ending
    // byte and are cut to 21 and 26 characters.
    void SetzeName(const char* szNummer, const char* szName);

    // Registers a caller that no entry names: unless an entry has exactly
    // this number, a placeholder entry "<Anrufer unbekannt>" is appended.
    void UnbekanntEintragen(const char* szNummer);

private:
    VerzeichnisEintrag* Gleich(const char* szNummer);
};
