// SPDX-License-Identifier: GPL-3.0-or-later
// DdeTransport for tests: keeps the registered service and its sink, so a
// test acts as the client by calling the sink, and records the advise data
// sent to each conversation.
#pragma once

#include <string>

#include "platform/api/dde_transport.h"

class FakeDdeTransport : public DdeTransport {
public:
    struct Advised {
        uint32_t dwConversation;
        std::string strItem;
        uint16_t wFormat;
        std::vector<uint8_t> aData;
    };

    int RegisterService(const char* szService, DdeTransportSink* pSink) override {
        if (!bBusAvailable) return 0;
        strService = szService;
        pServiceSink = pSink;
        return 1;
    }
    void UnregisterService(const char* szService) override {
        if (strService == szService) {
            strService.clear();
            pServiceSink = nullptr;
        }
    }
    int SendAdviseData(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                       const std::vector<uint8_t>& aData) override {
        aAdvised.push_back({dwConversation, szItem, wFormat, aData});
        return 1;
    }

    int bBusAvailable = 1;
    std::string strService;
    DdeTransportSink* pServiceSink = nullptr;
    std::vector<Advised> aAdvised;
};
