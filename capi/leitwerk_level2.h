// SPDX-License-Identifier: GPL-3.0-or-later
// LeitwerkLevel2: the B2 protocol of a link's B channel, with its
// parameters (DLPD) and the SELECT_B2_PROTOCOL confirmation.
#pragma once

#include "capi/leitwerk_base.h"

namespace capi {

class LeitwerkLevel2 : public LeitwerkBase {
public:
    LeitwerkLevel2(CAPIAccess* pCAPIAccess, uint8_t cController,
                   CAPIServices& rServices = CAPIServices::Program());

    uint16_t SelectB2ProtocolRequest() override;
    uint16_t HandleSelectB2ProtocolConf(uint8_t* pMsg, uint16_t nLen) override;

    // New DLPD data length and window; refused (0) while the link holds a
    // PLCI, and for a data length that does not fit one data buffer.
    uint16_t SetB2Parameters(uint16_t wDataLengthP, uint8_t cWindowSizeP);

    // slot 23, 24
    virtual uint16_t SelectB3ProtocolRequest() = 0;
    virtual void RecreateDataLists() = 0;

    uint8_t cB2Protocol = 1;
    uint16_t wDataLength = 0;
    uint8_t cLinkAddressA = 3;
    uint8_t cLinkAddressB = 1;
    uint8_t cModuloMode = 8;
    uint8_t cWindowSize = 0;
};

}  // namespace capi
