// SPDX-License-Identifier: GPL-3.0-or-later
// Filling the outside notification buffer.
#include "monitor/melde_puffer.h"

#include <cstdio>
#include <cstring>

#include "capi/capi_coding.h"

// Lays the call out field by field, where the order of the Put calls fixes the offsets: 40 + 1 + 4
// + 15 = 60 bytes.
void MeldePufferFuellen(const AnrufEintrag& anruf, uint8_t (&aPuffer)[nMeldePufferLaenge]) {
    std::memset(aPuffer, 0, sizeof aPuffer);
    capi::CodingWriter writer(aPuffer, sizeof aPuffer);

    uint8_t aNummer[40] = {};
    // The length stops one short of the field's size, so the last byte of szRufNr is never copied.
    std::memcpy(aNummer, anruf.szRufNr, strnlen(anruf.szRufNr, sizeof anruf.szRufNr - 1));
    writer.PutBytes(aNummer, sizeof aNummer);

    writer.PutByte(anruf.szEAZ[0] != '\0' ? uint8_t(anruf.szEAZ[0]) : uint8_t(' '));
    writer.PutDword(0);

    char szSI[15] = {};
    std::snprintf(szSI, sizeof szSI, "%0d", int(anruf.nSI));
    writer.PutBytes(szSI, sizeof szSI);
}
