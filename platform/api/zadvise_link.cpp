// SPDX-License-Identifier: GPL-3.0-or-later
// An advise link joins and leaves its topic server's list.
#include "platform/api/zadvise_link.h"

#include <algorithm>

#include "platform/api/ztopic_server.h"

namespace {
// Counts up for every link and is not handed out twice, so zDDEServer::PostAdvise can recognise a
// link by number even when a new one occupies a deleted link's address.
uint64_t nNextSerial = 1;
}

zAdviseLink::zAdviseLink(zTopicServer* pTopicServer, const char* szItem, uint16_t wFmt)
    : pTopic(pTopicServer),
      strItem(szItem ? szItem : ""),
      wFormat(wFmt),
      dwConversation(pTopicServer ? pTopicServer->CurrentConversation() : 0),
      nSerial(nNextSerial++) {
    // Undone by the destructor, which keeps aLinks free of dangling pointers.
    if (pTopic) pTopic->aLinks.push_back(this);
}

zAdviseLink::~zAdviseLink() {
    if (!pTopic) return;
    auto& a = pTopic->aLinks;
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

int zAdviseLink::AdviseData(std::vector<uint8_t>&) {
    return 0;
}
