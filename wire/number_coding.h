// SPDX-License-Identifier: GPL-3.0-or-later
// Public header of the wire layer (wire/: what sim/ and lines/ share).
// Party numbers in the line's messages: reading and writing the structure
// "type octet, digits" that both CAPI layouts use for the called number
// (and CAPI 1.1 also for the calling and connected number).
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/capi_coding.h"
#include "wire/message_layout.h"

namespace wire {

inline PartyNumber ReadNumber(const capi::CodingStruct& s) {
    PartyNumber nr;
    if (s.nAvail == 0) return nr;
    nr.bPresent = true;
    nr.cType = s.pData[0];
    nr.strDigits.assign(reinterpret_cast<const char*>(s.pData + 1), s.nAvail - 1);
    return nr;
}

// cTypBits is or-ed into the type octet (CAPI 2.0 sets its extension bit).
inline void WriteNumber(capi::CodingWriter& w, const PartyNumber& nr, uint8_t cTypBits = 0) {
    if (!nr.bPresent) {
        w.PutByte(0);
        return;
    }
    uint8_t a[256];
    size_t n = nr.strDigits.size() > 254 ? 254 : nr.strDigits.size();
    a[0] = uint8_t(nr.cType | cTypBits);
    for (size_t i = 0; i < n; ++i) a[1 + i] = uint8_t(nr.strDigits[i]);
    w.PutStruct(a, n + 1);
}

}  // namespace wire
