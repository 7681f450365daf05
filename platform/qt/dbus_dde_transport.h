// SPDX-License-Identifier: GPL-3.0-or-later
// DDE conversations on the session bus: each service owns
// org.rufwacht.DDE.<escaped service name> on a connection of its own, with
// interface org.rufwacht.DDE.Server on "/" (Connect) and one object per
// conversation with interface org.rufwacht.DDE.Conversation. A conversation
// belongs to the client that opened it (others get NotOwner) and ends when
// that client leaves the bus.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/api/dde_transport.h"

class DbusDdeService;

class DbusDdeTransport : public DdeTransport {
public:
    DbusDdeTransport();
    ~DbusDdeTransport() override;

    int RegisterService(const char* szService, DdeTransportSink* pSink) override;
    void UnregisterService(const char* szService) override;
    int SendAdviseData(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                       const std::vector<uint8_t>& aData) override;

    // The bus name of a service: every byte outside A-Z, a-z, 0-9 and a
    // leading digit written as '_' and two upper-case hex digits.
    static std::string BusNameOf(const std::string& strService);
    // 1 when a session bus can be reached.
    static int SessionBusAvailable();

private:
    std::map<std::string, std::unique_ptr<DbusDdeService>> aServices;
};
