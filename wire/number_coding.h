// Party numbers in the line's messages: reading and writing the structure
// "type octet, digits" that both CAPI layouts use for the called number
// (and CAPI 1.1 also for the calling and connected number).
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/capi_coding.h"
#include "sim/nachrichten_format.h"

namespace sim {

inline Nummer LiesNummer(const capi::CodingStruct& s) {
    Nummer nr;
    if (s.nAvail == 0) return nr;
    nr.bDa = true;
    nr.cTyp = s.pData[0];
    nr.strZiffern.assign(reinterpret_cast<const char*>(s.pData + 1), s.nAvail - 1);
    return nr;
}

// cTypBits is or-ed into the type octet (CAPI 2.0 sets its extension bit).
inline void SchreibeNummer(capi::CodingWriter& w, const Nummer& nr, uint8_t cTypBits = 0) {
    if (!nr.bDa) {
        w.PutByte(0);
        return;
    }
    uint8_t a[256];
    size_t n = nr.strZiffern.size() > 254 ? 254 : nr.strZiffern.size();
    a[0] = uint8_t(nr.cTyp | cTypBits);
    for (size_t i = 0; i < n; ++i) a[1 + i] = uint8_t(nr.strZiffern[i]);
    w.PutStruct(a, n + 1);
}

}  // namespace sim
