// SPDX-License-Identifier: GPL-3.0-or-later
// LeitwerkLevel3: the B3 part of a link: the B3 protocol (NCPD), LISTEN_B3,
// CONNECT_B3, DISCONNECT_B3, RESET_B3 and DATA_B3 with a window of
// unconfirmed blocks.
#pragma once

#include "capi/datablock_list.h"
#include "capi/leitwerk_level2.h"

namespace capi {

class LeitwerkLevel3 : public LeitwerkLevel2 {
public:
    // cB3Protocol 0xFF stands for 4.
    LeitwerkLevel3(CAPIAccess* pCAPIAccess, uint8_t cB3Protocol, uint8_t cController,
                   CAPIServices& rServices = CAPIServices::Program());
    ~LeitwerkLevel3() override;

    uint16_t SelectB3ProtocolRequest() override;
    uint16_t ListenB3Request();
    uint16_t ConnectB3Request();
    uint16_t DisconnectB3Request();
    uint16_t DisconnectB3WithCause(uint8_t cCause);
    // Sends one block from pBuffer (a data buffer of the registration);
    // its address waits in PendingBlocks until the confirmation.
    uint16_t DataB3Request(void* pBuffer, uint16_t nLength);
    uint16_t IsSendWindowFull();

    uint16_t HandleSelectB3ProtocolConf(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleListenB3Conf(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleConnectB3Conf(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleConnectB3Ind(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleConnectB3ActiveInd(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleDisconnectB3Ind(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleDisconnectB3Conf(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleDataB3Ind(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleDataB3Conf(uint8_t* pMsg, uint16_t nLen) override;
    uint16_t HandleResetB3Ind(uint8_t* pMsg, uint16_t nLen) override;

    // slot 25 to 30
    virtual void B3Connected();
    virtual void B3Disconnected();
    virtual uint16_t SendNextBlock() = 0;
    virtual void AllDataSent();
    virtual void DataReceived(const uint8_t* pData, uint16_t nLength);
    virtual void DataReceivedDone();

    uint8_t cB3Protocol = 4;
    uint8_t cNCPDLength = 13;
    NCPDValues ncpd;  // LIC, HIC, LTC, HTC, LOC, HOC (never set) and the NCPD modulo (8)
    uint16_t wNCCI = 0;
    uint16_t bNCCIValid = 0;
    uint16_t cDisconnectB3Cause = 0;
    uint8_t cBlockNumber = 0;
    DatablockList PendingBlocks{4};

protected:
    bool NCCIMatches(uint16_t wReceivedNCCI) const { return bNCCIValid && wNCCI == wReceivedNCCI; }
};

}  // namespace capi
