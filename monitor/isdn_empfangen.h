// SPDX-License-Identifier: GPL-3.0-or-later
// ISDNEmpfangen: the answering end of the clock query. On its own
// registration it listens, accepts every call its listen request lets
// through, keeps the network's date and time text and clears the call.
#pragma once

#include <cstdint>

#include "capi/leitwerk.h"

class ISDNEmpfangen : public capi::Leitwerk {
public:
    // Builds and owns its registration (3, 1, 2, 2048).
    explicit ISDNEmpfangen(capi::CAPIServices& rServices = capi::CAPIServices::Program());

    uint16_t VerbindungAktiv(const char* szRufNr, const char* szInfo) override;
    // bAbfrageFertig = 1.
    void VerbindungWurdeBeendet(uint16_t wReason) override;
    // Keeps the text in szDatumUhrzeit and clears the call with cause 0x8A.
    void InfoDatumUhrzeit(const char* szText) override;
    void DataIndication(const uint8_t* pData, uint16_t nLen) override;
    void MessageProcessed() override;
    void B3Connected() override;
    void B3Disconnected() override;
    void AllDataSent() override;
    // bAbfrageFertig = 1; the data is not kept.
    void DataReceived(const uint8_t* pData, uint16_t nLength) override;
    void DataReceivedDone() override;

    char szDatumUhrzeit[50] = {};
};
