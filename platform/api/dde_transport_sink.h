// SPDX-License-Identifier: GPL-3.0-or-later
// The DDE transactions as a transport delivers them to a service (the kit's
// zDDEServer). Names are Windows-1252 byte strings; data are the bytes of
// the transaction (CF_TEXT data include their terminating NUL).
#pragma once

#include <cstdint>
#include <vector>

class DdeTransportSink {
public:
    virtual ~DdeTransportSink() = default;

    // XTYP_CONNECT: the conversation's id (never 0), or 0 when refused.
    virtual uint32_t DdeConnect(const char* szTopic) = 0;
    // XTYP_CONNECT_CONFIRM, after the client has its conversation.
    virtual void DdeConnectConfirm(uint32_t dwConversation) = 0;
    // XTYP_REQUEST: 1 with aData filled, 0 for no data.
    virtual int DdeRequest(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                           std::vector<uint8_t>& aData) = 0;
    // XTYP_ADVSTART: 1 when the hot link was accepted.
    virtual int DdeAdviseStart(uint32_t dwConversation, const char* szItem, uint16_t wFormat) = 0;
    // XTYP_ADVSTOP: 1 when the conversation had a hot link on the item.
    virtual int DdeAdviseStop(uint32_t dwConversation, const char* szItem) = 0;
    // XTYP_POKE and XTYP_EXECUTE: the DDE status word.
    virtual uint16_t DdePoke(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                             const std::vector<uint8_t>& aData) = 0;
    virtual uint16_t DdeExecute(uint32_t dwConversation, const std::vector<uint8_t>& aCommand) = 0;
    // XTYP_DISCONNECT: the client ended the conversation or left the bus.
    virtual void DdeDisconnect(uint32_t dwConversation) = 0;
};
