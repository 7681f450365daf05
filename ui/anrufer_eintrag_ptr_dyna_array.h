// The main window's call list: one AnrufEintrag record per list line, in
// the order of arrival.
#pragma once

#include <cstdint>

#include "monitor/anruf_eintrag.h"
#include "util/ptr_dyna_array.h"

class AnruferEintragPtrDynaArray : public PtrDynaArray {
public:
    AnruferEintragPtrDynaArray() : PtrDynaArray(sizeof(AnrufEintrag)) {}

    // Appends a copy of the record at the end.
    void Anhaengen(const AnrufEintrag& anruf) { Add(&anruf); }
    // The record at the position; null outside the list.
    AnrufEintrag* Anruf(uint32_t nPos) {
        return nPos < GetCount() ? static_cast<AnrufEintrag*>(GetAt(nPos)) : nullptr;
    }
};
