// SPDX-License-Identifier: GPL-3.0-or-later
// Public header of the wire layer (wire/: what sim/ and lines/ share).
// The CAPI 2.0 layouts of the messages the line reads and sends (the
// service indicator and CIP value by the table of wire/si_cip.h).
#pragma once

#include "wire/message_layout.h"

namespace wire {

class Capi20Layout : public MessageLayout {
public:
    uint16_t Read(const uint8_t* p, size_t nLen, Request& a) const override;
    size_t Write(const Message& m, uint8_t* p) const override;
    size_t DataPointerOffset() const override { return 8 + 4; }
    uint16_t Reason(CallEnd e, uint8_t cCause) const override;
    RejectAnswer Reject(uint16_t wReject, CallEnd* pEnd, uint8_t* pcCause) const override;
    bool bCAPI20() const override { return true; }

    // A PLCI (number 1..255 in bits 8-15, controller 1) and an NCCI (its
    // number in the high word).
    static uint32_t PlciValue(uint16_t wPLCI) { return (uint32_t(wPLCI & 0xFF) << 8) | 1; }
    static uint32_t NcciValue(uint16_t wNCCI, uint16_t wPLCI) {
        return (uint32_t(wNCCI) << 16) | PlciValue(wPLCI);
    }
};

}  // namespace wire
