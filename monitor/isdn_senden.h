// SPDX-License-Identifier: GPL-3.0-or-later
// ISDNSenden: the dialling end of the clock query's self-call. On its own
// registration it dials the PC's own number as a data call, sends a short
// greeting once the B3 connection is up and then clears; the end of its
// call ends the query.
#pragma once

#include <cstdint>

#include "capi/leitwerk.h"

class ISDNSenden : public capi::Leitwerk {
public:
    // Builds and owns its registration (3, 1, 2, 2048).
    explicit ISDNSenden(capi::CAPIServices& rServices = capi::CAPIServices::Program());

    uint16_t VerbindungAktiv(const char* szRufNr, const char* szInfo) override;
    // bAbfrageFertig = 1.
    void VerbindungWurdeBeendet(uint16_t wReason) override;
    void DataIndication(const uint8_t* pData, uint16_t nLen) override;
    void MessageProcessed() override;
    // Sends "Hallo Hier!" with its terminating zero (12 bytes).
    void B3Connected() override;
    void B3Disconnected() override;
    // Clears the B3 connection and then the call, cause 0.
    void AllDataSent() override;
    void DataReceivedDone() override;
};
