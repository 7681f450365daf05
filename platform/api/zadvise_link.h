// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's advise link: one hot link of a topic on an item in a format. It
// joins its topic server's link list when built (for the conversation whose
// advise start is being handled) and leaves it when destroyed. The program
// derives from it and answers the advise data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class zTopicServer;

class zAdviseLink {
public:
    zAdviseLink(zTopicServer* pTopic, const char* szItem, uint16_t wFormat);
    virtual ~zAdviseLink();

    zAdviseLink(const zAdviseLink&) = delete;
    zAdviseLink& operator=(const zAdviseLink&) = delete;

    // XTYP_ADVREQ, after the service's PostAdvise: 1 with aData filled, 0 for
    // no data. The default has no data.
    virtual int AdviseData(std::vector<uint8_t>& aData);

    zTopicServer* GetTopic() const { return pTopic; }
    const char* GetItem() const { return strItem.c_str(); }
    uint16_t GetFormat() const { return wFormat; }
    uint32_t GetConversation() const { return dwConversation; }

private:
    friend class zTopicServer;
    friend class zDDEServer;

    zTopicServer* pTopic;
    std::string strItem;
    uint16_t wFormat;
    uint32_t dwConversation;
    uint64_t nSerial;
};
