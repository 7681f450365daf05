// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's call list: an owning array of AnrufEintrag records in
// the order the calls arrived; position i belongs to line i of the list.
#pragma once

#include <cstdint>

#include "monitor/anruf_eintrag.h"
#include "util/ptr_dyna_array.h"

class AnruferEintragPtrDynaArray : public PtrDynaArray {
public:
    AnruferEintragPtrDynaArray() : PtrDynaArray(sizeof(AnrufEintrag)) {}

    // Appends a copy of the record at the end.
    void Anhaengen(const AnrufEintrag& a) { Add(&a); }

    AnrufEintrag* Eintrag(uint32_t nPos) { return static_cast<AnrufEintrag*>(GetAt(nPos)); }
    const AnrufEintrag* Eintrag(uint32_t nPos) const {
        return static_cast<const AnrufEintrag*>(
            const_cast<AnruferEintragPtrDynaArray*>(this)->GetAt(nPos));
    }
};
