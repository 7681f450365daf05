// SPDX-License-Identifier: GPL-3.0-or-later
// What carries DDE conversations between clients and a service: on this
// platform the session bus (the kit's D-Bus transport), in tests a fake.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/dde_transport_sink.h"

class DdeTransport {
public:
    virtual ~DdeTransport() = default;

    // DdeNameService(DNS_REGISTER): offers the service under its name and
    // delivers its transactions to pSink. 0 when it cannot be offered (no
    // session bus, name taken).
    virtual int RegisterService(const char* szService, DdeTransportSink* pSink) = 0;
    // DNS_UNREGISTER: withdraws the name and ends its conversations.
    virtual void UnregisterService(const char* szService) = 0;
    // Sends a hot link's data to the client of the conversation alone.
    virtual int SendAdviseData(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                               const std::vector<uint8_t>& aData) = 0;
};
