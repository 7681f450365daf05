// SPDX-License-Identifier: GPL-3.0-or-later
// Default transaction events and the advise-link list of a topic.
#include "platform/api/ztopic_server.h"

#include "platform/api/win_constants.h"
#include "platform/api/zadvise_link.h"
#include "platform/api/zdde_server.h"

// Ties a topic's membership in its server to its own lifetime and supplies the answers given when
// a derived class overrides nothing. Links sit as raw pointers in one list, which is searched from
// front to back by conversation and item or by serial number. Without a server the topic still
// works, but belongs to no service.
zTopicServer::zTopicServer(zDDEServer* pDdeServer, const char* szTopic)
    : pServer(pDdeServer), strTopic(szTopic ? szTopic : "") {
    if (pServer) pServer->AddTopic(this);
}

// The loop removes nothing itself; it relies on each link leaving aLinks while being deleted.
zTopicServer::~zTopicServer() {
    while (!aLinks.empty()) delete aLinks.back();
    if (pServer) pServer->RemoveTopic(this);
}

const char* zTopicServer::GetServiceName() const {
    return pServer ? pServer->GetServiceName() : "";
}

void zTopicServer::ConnectConfirm() {}

int zTopicServer::Request(const char*, uint16_t, std::vector<uint8_t>&) {
    return 0;
}

int zTopicServer::AdviseStart(const char*, uint16_t) {
    return 0;
}

void zTopicServer::AdviseStop(const char*) {}

uint16_t zTopicServer::Execute(const std::vector<uint8_t>&) {
    return DDE_FNOTPROCESSED;
}

uint16_t zTopicServer::Poke(const char*, uint16_t, const std::vector<uint8_t>&) {
    return DDE_FNOTPROCESSED;
}

zAdviseLink* zTopicServer::FindLink(uint32_t dwConversation, const char* szItem) const {
    for (zAdviseLink* l : aLinks)
        if (l->dwConversation == dwConversation && zDDEServer::SameName(l->GetItem(), szItem))
            return l;
    return nullptr;
}

// Compares numbers only, so a caller can ask about a link that may already be deleted.
int zTopicServer::IsLinkAlive(uint64_t nSerial) const {
    for (zAdviseLink* l : aLinks)
        if (l->nSerial == nSerial) return 1;
    return 0;
}
