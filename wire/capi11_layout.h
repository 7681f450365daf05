// SPDX-License-Identifier: GPL-3.0-or-later
// Public header of the wire layer (wire/: what sim/ and lines/ share).
// The CAPI 1.1 layouts of the messages the line reads and sends.
#pragma once

#include "wire/message_layout.h"

namespace wire {

class Capi11Layout : public MessageLayout {
public:
    uint16_t Read(const uint8_t* p, size_t nLen, Request& a) const override;
    size_t Write(const Message& m, uint8_t* p) const override;
    size_t DataPointerOffset() const override { return 8 + 4; }
    uint16_t Reason(CallEnd e, uint8_t cCause) const override;
    RejectAnswer Reject(uint16_t wReject, CallEnd* pEnd, uint8_t* pcCause) const override;
    bool bCAPI20() const override { return false; }
};

}  // namespace wire
