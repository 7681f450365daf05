// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's DDE server object: offers one service name over a DDE transport,
// keeps the conversations with their topic servers, and routes the
// transactions to the topic server of each conversation. A service that
// cannot be offered (no session bus) stays not valid and answers nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/api/dde_transport.h"
#include "platform/api/dde_transport_sink.h"

class zTopicServer;

class zDDEServer : public DdeTransportSink {
public:
    // pTransport may be null: no transport, no service.
    zDDEServer(DdeTransport* pTransport, const char* szService);
    ~zDDEServer() override;

    zDDEServer(const zDDEServer&) = delete;
    zDDEServer& operator=(const zDDEServer&) = delete;

    const char* GetServiceName() const { return strService.c_str(); }

    // DdePostAdvise: every hot link of the topic on the item (compared
    // without regard to case) is asked for its data, which goes to its
    // conversation's client before this returns. The number of links served.
    int PostAdvise(zTopicServer* pTopic, const char* szItem);

    // Topic names compare as DDE string handles do: without regard to case.
    static int SameName(const char* szA, const char* szB);

    // DdeTransportSink
    uint32_t DdeConnect(const char* szTopic) override;
    void DdeConnectConfirm(uint32_t dwConversation) override;
    int DdeRequest(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                   std::vector<uint8_t>& aData) override;
    int DdeAdviseStart(uint32_t dwConversation, const char* szItem, uint16_t wFormat) override;
    int DdeAdviseStop(uint32_t dwConversation, const char* szItem) override;
    uint16_t DdePoke(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                     const std::vector<uint8_t>& aData) override;
    uint16_t DdeExecute(uint32_t dwConversation, const std::vector<uint8_t>& aCommand) override;
    void DdeDisconnect(uint32_t dwConversation) override;

    int bValid = 0;  // the service name is registered

private:
    friend class zTopicServer;
    void AddTopic(zTopicServer* pTopic);
    void RemoveTopic(zTopicServer* pTopic);
    zTopicServer* TopicOf(uint32_t dwConversation) const;

    DdeTransport* pTransport;
    std::string strService;
    std::vector<zTopicServer*> aTopics;
    std::map<uint32_t, zTopicServer*> aConversations;  // null topic: topic server gone
};
