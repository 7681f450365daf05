// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's topic server: one DDE topic of a service, with the list of its
// advise links. The program derives from it and overrides the transaction
// events; the defaults answer no data, refuse hot links and do not process
// execute and poke. Events run on the program's thread; a message box in one
// runs a nested loop in which other transactions can arrive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class zDDEServer;
class zAdviseLink;

class zTopicServer {
public:
    zTopicServer(zDDEServer* pServer, const char* szTopic);
    // Destroys the remaining advise links, then leaves the server.
    virtual ~zTopicServer();

    zTopicServer(const zTopicServer&) = delete;
    zTopicServer& operator=(const zTopicServer&) = delete;

    const char* GetTopicName() const { return strTopic.c_str(); }
    const char* GetServiceName() const;
    zDDEServer* GetServer() const { return pServer; }
    const std::vector<zAdviseLink*>& GetLinks() const { return aLinks; }

    // The conversation whose transaction is being handled, 0 outside one.
    uint32_t CurrentConversation() const { return dwCurrentConversation; }

    // Transaction events, in slot order.
    virtual void ConnectConfirm();
    virtual int Request(const char* szItem, uint16_t wFormat, std::vector<uint8_t>& aData);
    virtual int AdviseStart(const char* szItem, uint16_t wFormat);
    virtual void AdviseStop(const char* szItem);
    virtual uint16_t Execute(const std::vector<uint8_t>& aCommand);
    virtual uint16_t Poke(const char* szItem, uint16_t wFormat, const std::vector<uint8_t>& aData);

private:
    friend class zDDEServer;
    friend class zAdviseLink;

    // The link of the conversation on the item (without regard to case).
    zAdviseLink* FindLink(uint32_t dwConversation, const char* szItem) const;
    int IsLinkAlive(uint64_t nSerial) const;

    zDDEServer* pServer;
    std::string strTopic;
    std::vector<zAdviseLink*> aLinks;
    uint32_t dwCurrentConversation = 0;
};
