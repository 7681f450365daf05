// SPDX-License-Identifier: GPL-3.0-or-later
// Leitwerk: the complete link. Adds the list of data waiting to be sent, the
// list of data received, and the sending loop over the window of
// unconfirmed blocks. The program's own links derive from it.
#pragma once

#include "capi/leitwerk_level3.h"

namespace capi {

class Leitwerk : public LeitwerkLevel3 {
public:
    // The program builds its links with B3 protocol 0xFF (4) on controller 0.
    Leitwerk(CAPIAccess* pCAPIAccess, uint8_t cB3Protocol, uint8_t cController,
             CAPIServices& rServices = CAPIServices::Program());
    ~Leitwerk() override;

    // Queues nLength bytes (0: a text with its terminating zero) in blocks of
    // wDataLength and sends while the window has room. Returns 1.
    uint16_t SendData(const void* pData, uint16_t nLength);

    void RecreateDataLists() override;
    uint16_t SendNextBlock() override;
    void DataReceived(const uint8_t* pData, uint16_t nLength) override;

    DatablockList* pReceiveList = nullptr;
    DatablockList* pSendList = nullptr;
};

}  // namespace capi
