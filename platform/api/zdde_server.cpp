// SPDX-License-Identifier: GPL-3.0-or-later
// Routes DDE transactions from the transport to the topic servers and sends
// the hot links' data.
#include "platform/api/zdde_server.h"

#include <algorithm>

#include "platform/api/win_constants.h"
#include "platform/api/zadvise_link.h"
#include "platform/api/ztopic_server.h"

namespace {

// Upper case in Windows-1252: ASCII, the Latin-1 letters and š, œ, ž, ÿ.
unsigned char AnsiUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // 0xF7 is the division sign; subtracting 0x20 would turn it into the multiplication sign 0xD7.
    // 0xFF is outside the range because its capital is at 0x9F, not 0xDF.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
        case 0x9A:
            return 0x8A;
        case 0x9C:
            return 0x8C;
        case 0x9E:
            return 0x8E;
        case 0xFF:
            return 0x9F;
        default:
            return c;
    }
}

// Sets the topic's current conversation for the length of one event.
class CurrentConversation {
public:
    // The previous value is saved so that events can nest: when an inner event ends, the outer one
    // finds its own conversation again.
    CurrentConversation(uint32_t& rdwSlot, uint32_t dwConv) : rdw(rdwSlot), dwOld(rdwSlot) {
        rdw = dwConv;
    }
    ~CurrentConversation() { rdw = dwOld; }

private:
    uint32_t& rdw;
    uint32_t dwOld;
};

}  // namespace

// Neither argument may be null. The loop stops at the shorter name's end, and the last comparison
// then requires both to end there: "ab" and "abc" compare 0 with 'c' and differ.
int zDDEServer::SameName(const char* szA, const char* szB) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(szA);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(szB);
    for (; *a && *b; ++a, ++b)
        if (AnsiUpper(*a) != AnsiUpper(*b)) return 0;
    return *a == *b;
}

zDDEServer::zDDEServer(DdeTransport* pDdeTransport, const char* szService)
    : pTransport(pDdeTransport), strService(szService ? szService : "") {
    if (pTransport && !strService.empty())
        bValid = pTransport->RegisterService(strService.c_str(), this) ? 1 : 0;
}

zDDEServer::~zDDEServer() {
    // Unregisters only what was registered; bValid also implies that pTransport is not null.
    if (bValid) pTransport->UnregisterService(strService.c_str());
    // Topic servers are not owned here and may live longer, so their pointers back to this object
    // are cleared.
    for (zTopicServer* p : aTopics) p->pServer = nullptr;
}

void zDDEServer::AddTopic(zTopicServer* pTopic) {
    aTopics.push_back(pTopic);
}

// Conversations of the topic stay in the map with a null topic. Their later transactions are
// refused through TopicOf, and DdeDisconnect still removes the entry.
void zDDEServer::RemoveTopic(zTopicServer* pTopic) {
    aTopics.erase(std::remove(aTopics.begin(), aTopics.end(), pTopic), aTopics.end());
    for (auto& [dw, p] : aConversations)
        if (p == pTopic) p = nullptr;
}

// Null stands for two cases, an unknown conversation and one whose topic server is gone; callers
// treat both alike.
zTopicServer* zDDEServer::TopicOf(uint32_t dwConversation) const {
    auto it = aConversations.find(dwConversation);
    return it == aConversations.end() ? nullptr : it->second;
}

// The first topic added under a matching name gets the conversation. The result 0 means refused.
uint32_t zDDEServer::DdeConnect(const char* szTopic) {
    if (!bValid || !szTopic || !*szTopic) return 0;  // wildcard connects get no answer
    // Conversation ids are unique in the program, across services.
    static uint32_t dwNextConversation = 1;
    for (zTopicServer* p : aTopics) {
        if (SameName(p->GetTopicName(), szTopic)) {
            uint32_t dw = dwNextConversation++;
            // After 0xFFFFFFFF the counter wraps to 0, which is the refusal value and must not be
            // given out as an id.
            if (dwNextConversation == 0) dwNextConversation = 1;
            aConversations[dw] = p;
            return dw;
        }
    }
    return 0;
}

void zDDEServer::DdeConnectConfirm(uint32_t dwConversation) {
    zTopicServer* p = TopicOf(dwConversation);
    if (!p) return;
    CurrentConversation cur(p->dwCurrentConversation, dwConversation);
    p->ConnectConfirm();
}

int zDDEServer::DdeRequest(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                           std::vector<uint8_t>& aData) {
    zTopicServer* p = TopicOf(dwConversation);
    if (!p) return 0;
    CurrentConversation cur(p->dwCurrentConversation, dwConversation);
    return p->Request(szItem, wFormat, aData) ? 1 : 0;
}

int zDDEServer::DdeAdviseStart(uint32_t dwConversation, const char* szItem, uint16_t wFormat) {
    zTopicServer* p = TopicOf(dwConversation);
    if (!p) return 0;
    // Must be in force before AdviseStart runs: a zAdviseLink built in there reads its
    // conversation from the topic, and it could not be found for this client otherwise.
    CurrentConversation cur(p->dwCurrentConversation, dwConversation);
    return p->AdviseStart(szItem, wFormat) ? 1 : 0;
}

int zDDEServer::DdeAdviseStop(uint32_t dwConversation, const char* szItem) {
    zTopicServer* p = TopicOf(dwConversation);
    if (!p) return 0;
    // Only a conversation's own hot link can be stopped through it.
    zAdviseLink* pLink = p->FindLink(dwConversation, szItem);
    if (!pLink) return 0;
    // Copied before the delete, since szItem may point into the link's own text.
    std::string strItem = szItem;
    // The link's destructor takes it off the topic's list, so AdviseStop already sees the list
    // without it.
    delete pLink;
    CurrentConversation cur(p->dwCurrentConversation, dwConversation);
    p->AdviseStop(strItem.c_str());
    return 1;
}

uint16_t zDDEServer::DdePoke(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                             const std::vector<uint8_t>& aData) {
    zTopicServer* p = TopicOf(dwConversation);
    if (!p) return DDE_FNOTPROCESSED;
    CurrentConversation cur(p->dwCurrentConversation, dwConversation);
    return p->Poke(szItem, wFormat, aData);
}

uint16_t zDDEServer::DdeExecute(uint32_t dwConversation, const std::vector<uint8_t>& aCommand) {
    zTopicServer* p = TopicOf(dwConversation);
    if (!p) return DDE_FNOTPROCESSED;
    CurrentConversation cur(p->dwCurrentConversation, dwConversation);
    return p->Execute(aCommand);
}

void zDDEServer::DdeDisconnect(uint32_t dwConversation) {
    zTopicServer* p = TopicOf(dwConversation);
    // The conversation's hot links are stopped through the service's
    // advise-stop path first, so the service forgets them.
    while (p) {
        // One link is stopped per pass and the search starts afresh, because AdviseStop runs
        // program code that may change the list while an iterator would still point into it.
        zAdviseLink* pLink = nullptr;
        for (zAdviseLink* l : p->aLinks)
            if (l->dwConversation == dwConversation) pLink = l;
        if (!pLink) break;
        std::string strItem = pLink->strItem;
        DdeAdviseStop(dwConversation, strItem.c_str());
        // Looked up again because the handler may have destroyed the topic server; the null result
        // then ends the loop.
        p = TopicOf(dwConversation);
    }
    // Erased last, since DdeAdviseStop needs the entry to find the topic.
    aConversations.erase(dwConversation);
}

int zDDEServer::PostAdvise(zTopicServer* pTopic, const char* szItem) {
    if (!bValid || !pTopic || !szItem) return 0;
    // A link's data may come from a message box's nested loop, in which links
    // can end: work from serial numbers and check each before use.
    std::vector<uint64_t> aSerials;
    for (zAdviseLink* l : pTopic->aLinks)
        if (l->dwConversation != 0 && SameName(l->GetItem(), szItem))
            aSerials.push_back(l->nSerial);
    int nServed = 0;
    for (uint64_t nSerial : aSerials) {
        if (!pTopic->IsLinkAlive(nSerial)) continue;
        zAdviseLink* pLink = nullptr;
        for (zAdviseLink* l : pTopic->aLinks)
            if (l->nSerial == nSerial) pLink = l;
        // Copied now because AdviseData may end the link, after which pLink must not be touched.
        uint32_t dwConv = pLink->dwConversation;
        std::string strItem = pLink->strItem;
        uint16_t wFormat = pLink->wFormat;
        std::vector<uint8_t> aData;
        int bData = 0;
        {
            // The inner block restores the topic's former conversation before anything is sent.
            CurrentConversation cur(pTopic->dwCurrentConversation, dwConv);
            bData = pLink->AdviseData(aData);
        }
        // Data is dropped when the link has none, has ended meanwhile, or its conversation was
        // disconnected during AdviseData.
        if (!bData || !pTopic->IsLinkAlive(nSerial) || !TopicOf(dwConv)) continue;
        // A failed send is not counted, so the result can be lower than the number of matching
        // links.
        if (pTransport->SendAdviseData(dwConv, strItem.c_str(), wFormat, aData)) ++nServed;
    }
    return nServed;
}
