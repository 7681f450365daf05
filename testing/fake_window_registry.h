// SPDX-License-Identifier: GPL-3.0-or-later
// WindowRegistry for tests: names held in memory; posted messages are
// recorded and handed to the holder's sink by DeliverPosted, as the message
// loop would.
#pragma once

#include <map>
#include <string>

#include "platform/api/window_registry.h"

class FakeWindowRegistry : public WindowRegistry {
public:
    struct Posted {
        std::string strBusName;
        uint32_t nMessage;
        uint32_t wParam;
        std::vector<uint8_t> lParam;
    };

    int PublishWindow(const char* szBusName, WindowMessageSink* pSink) override {
        aHolders[szBusName] = pSink;
        return 1;
    }
    void WithdrawWindow(const char* szBusName) override { aHolders.erase(szBusName); }
    int FindWindow(const char* szBusName) override {
        return aHolders.count(szBusName) || aOutside.count(szBusName) ? 1 : 0;
    }
    int PostMessage(const char* szBusName, uint32_t nMessage, uint32_t wParam,
                    const std::vector<uint8_t>& lParam) override {
        if (!FindWindow(szBusName)) return 0;
        aPosted.push_back({szBusName, nMessage, wParam, lParam});
        return 1;
    }

    // Hands every queued message to its holder's sink (names held by other
    // programs, aOutside, only record).
    void DeliverPosted() {
        std::vector<Posted> aNow;
        aNow.swap(aPosted);
        for (const Posted& p : aNow) {
            aDelivered.push_back(p);
            auto it = aHolders.find(p.strBusName);
            if (it != aHolders.end() && it->second)
                it->second->WindowMessagePosted(p.nMessage, p.wParam, p.lParam);
        }
    }

    std::map<std::string, WindowMessageSink*> aHolders;
    std::map<std::string, int> aOutside;  // names that other programs hold
    std::vector<Posted> aPosted;          // posted, not yet delivered
    std::vector<Posted> aDelivered;
};
