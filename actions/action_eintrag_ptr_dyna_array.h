// SPDX-License-Identifier: GPL-3.0-or-later
// The action list: an owning array of ActionEintrag records in the order
// they were added (file order, new entries at the end); no sort keys.
#pragma once

#include <cstdint>

#include "actions/action_eintrag.h"
#include "util/ptr_dyna_array.h"

class ActionEintragPtrDynaArray : public PtrDynaArray {
public:
    ActionEintragPtrDynaArray() : PtrDynaArray(sizeof(ActionEintrag)) {}

    // Appends a copy of the entry at the end.
    void Anhaengen(const ActionEintrag& e) { Add(&e); }

    ActionEintrag* Eintrag(uint32_t nPos) { return static_cast<ActionEintrag*>(GetAt(nPos)); }
    const ActionEintrag* Eintrag(uint32_t nPos) const {
        return static_cast<const ActionEintrag*>(
            const_cast<ActionEintragPtrDynaArray*>(this)->GetAt(nPos));
    }
};
