// The CAPI 1.1 layouts of the messages the line reads and sends.
#pragma once

#include "sim/nachrichten_format.h"

namespace sim {

class FormatCapi11 : public NachrichtenFormat {
public:
    uint16_t Lies(const uint8_t* p, size_t nLen, Auftrag& a) const override;
    size_t Schreibe(const Meldung& m, uint8_t* p) const override;
    size_t DataPointerOffset() const override { return 8 + 4; }
    uint16_t Grund(Ende e, uint8_t cCause) const override;
    Antwort Reject(uint16_t wReject, Ende* pEnde, uint8_t* pcCause) const override;
    bool bCAPI20() const override { return false; }
};

}  // namespace sim
