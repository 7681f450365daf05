// SPDX-License-Identifier: GPL-3.0-or-later
// The DDE kit classes over the fake transport: connections by topic, the
// transaction events, hot links per conversation and the end of a client.
#include "platform/api/zdde_server.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/api/dde_format_table.h"
#include "platform/api/win_constants.h"
#include "platform/api/zadvise_link.h"
#include "platform/api/ztopic_server.h"
#include "testing/fake_dde_transport.h"

namespace {

class TextLink : public zAdviseLink {
public:
    TextLink(zTopicServer* pTopicP, const char* szItem, uint16_t wFormatP, std::string& rText)
        : zAdviseLink(pTopicP, szItem, wFormatP), rstrText(rText) {}
    int AdviseData(std::vector<uint8_t>& aData) override {
        aData.assign(rstrText.begin(), rstrText.end());
        aData.push_back(0);
        return 1;
    }
    std::string& rstrText;
};

// A topic that accepts every hot link in CF_TEXT and records the stops.
class RecordingTopic : public zTopicServer {
public:
    using zTopicServer::zTopicServer;
    int AdviseStart(const char* szItem, uint16_t wFormat) override {
        if (wFormat != CF_TEXT) return 0;
        // The pointer is not kept: the base constructor enters the link in the topic's list, and
        // the server deletes it when the advise is stopped.
        new TextLink(this, szItem, wFormat, strText);
        return 1;
    }
    void AdviseStop(const char* szItem) override { aStopped.push_back(szItem); }
    // Reading the conversation inside the event checks that the server set it before the call.
    void ConnectConfirm() override { aConfirmed.push_back(CurrentConversation()); }

    std::string strText = "04411234";
    std::vector<std::string> aStopped;
    std::vector<uint32_t> aConfirmed;
};

// Covers the three outcomes of the constructor: registered, refused by the transport, and no
// transport at all. Only the first sets bValid.
TEST(zDDEServer, RegistersItsNameOnlyWhereATransportOffersIt) {
    FakeDdeTransport transport;
    {
        zDDEServer server(&transport, "Rufwacht");
        EXPECT_EQ(server.bValid, 1);
        EXPECT_EQ(transport.strService, "Rufwacht");
    }
    EXPECT_EQ(transport.strService, "");  // withdrawn with the server

    transport.bBusAvailable = 0;
    zDDEServer noBus(&transport, "Rufwacht");
    EXPECT_EQ(noBus.bValid, 0);
    zDDEServer noTransport(nullptr, "Rufwacht");
    EXPECT_EQ(noTransport.bValid, 0);
    // Refused at the bValid check, before the topics are searched.
    EXPECT_EQ(noTransport.DdeConnect("Rufnummer"), 0u);
}

TEST(zDDEServer, ConnectsByTopicWithoutRegardToCase) {
    FakeDdeTransport transport;
    zDDEServer server(&transport, "Rufwacht");
    // Declared after the server and therefore destroyed before it, so the topic can still take
    // itself off the server's list.
    RecordingTopic topic(&server, "Rufnummer");
    uint32_t a = server.DdeConnect("RUFNUMMER");
    uint32_t b = server.DdeConnect("rufnummer");
    EXPECT_NE(a, 0u);
    // Two connects to one topic are two conversations with ids of their own, which is what keeps
    // their hot links apart.
    EXPECT_NE(b, a);
    EXPECT_EQ(server.DdeConnect("Andere"), 0u);
    EXPECT_EQ(server.DdeConnect(""), 0u);  // a wildcard connect gets no answer
    server.DdeConnectConfirm(a);
    ASSERT_EQ(topic.aConfirmed.size(), 1u);
    EXPECT_EQ(topic.aConfirmed[0], a);
    // Goes through the Latin-1 range of the case mapping: 0xE4 - 0x20 = 0xC4. The ASCII letters
    // are matched in the same call.
    EXPECT_EQ(zDDEServer::SameName("\xe4rger", "\xc4RGER"), 1);  // äRGER in Windows-1252
}

TEST(zDDEServer, DefaultEventsAnswerNoDataAndNotProcessed) {
    FakeDdeTransport transport;
    zDDEServer server(&transport, "Rufwacht");
    // The plain base class, so the answers below are its defaults and not those of RecordingTopic.
    zTopicServer topic(&server, "Rufnummer");
    uint32_t c = server.DdeConnect("Rufnummer");
    std::vector<uint8_t> aData;
    EXPECT_EQ(server.DdeRequest(c, "RufNrName", CF_TEXT, aData), 0);
    EXPECT_EQ(server.DdeAdviseStart(c, "RufNrName", CF_TEXT), 0);
    EXPECT_EQ(server.DdePoke(c, "RufNrName", CF_TEXT, {'1', 0}), DDE_FNOTPROCESSED);
    EXPECT_EQ(server.DdeExecute(c, {'x', 0}), DDE_FNOTPROCESSED);
    // Ids are counted up one by one, so c + 100 has not been given out; TopicOf finds no entry and
    // the request is refused.
    EXPECT_EQ(server.DdeRequest(c + 100, "RufNrName", CF_TEXT, aData), 0);  // no such conversation
}

TEST(zDDEServer, PostAdviseSendsToTheAdvisingConversationOnly) {
    FakeDdeTransport transport;
    zDDEServer server(&transport, "Rufwacht");
    RecordingTopic topic(&server, "Rufnummer");
    uint32_t a = server.DdeConnect("Rufnummer");
    uint32_t b = server.DdeConnect("Rufnummer");
    // The topic now has one link, built during this call and tied to conversation a; b stays
    // connected without one.
    ASSERT_EQ(server.DdeAdviseStart(a, "RufNrName", CF_TEXT), 1);
    ASSERT_EQ(topic.GetLinks().size(), 1u);
    EXPECT_EQ(topic.GetLinks()[0]->GetConversation(), a);

    // The lower-case item still finds the link, but the client is sent the spelling it advised
    // with, "RufNrName".
    EXPECT_EQ(server.PostAdvise(&topic, "rufnrname"), 1);
    ASSERT_EQ(transport.aAdvised.size(), 1u);
    EXPECT_EQ(transport.aAdvised[0].dwConversation, a);
    EXPECT_EQ(transport.aAdvised[0].strItem, "RufNrName");
    // Eight digits and the closing zero that TextLink adds, nine bytes in all.
    EXPECT_EQ(transport.aAdvised[0].aData,
              (std::vector<uint8_t>{'0', '4', '4', '1', '1', '2', '3', '4', 0}));
    // No link matches the item, so nothing is served.
    EXPECT_EQ(server.PostAdvise(&topic, "Anderes"), 0);

    // Another conversation cannot stop a hot link it does not have.
    EXPECT_EQ(server.DdeAdviseStop(b, "RufNrName"), 0);
    EXPECT_TRUE(topic.aStopped.empty());
    EXPECT_EQ(server.DdeAdviseStop(a, "RUFNRNAME"), 1);
    // The topic is told the item as the stop request spelled it, not as the link stored it.
    EXPECT_EQ(topic.aStopped, std::vector<std::string>{"RUFNRNAME"});
    EXPECT_TRUE(topic.GetLinks().empty());
}

TEST(zDDEServer, DisconnectStopsTheConversationsHotLinksFirst) {
    FakeDdeTransport transport;
    zDDEServer server(&transport, "Rufwacht");
    RecordingTopic topic(&server, "Rufnummer");
    uint32_t a = server.DdeConnect("Rufnummer");
    uint32_t b = server.DdeConnect("Rufnummer");
    // Two links on a and one on b, so the test shows both that the stop repeats until a has none
    // left and that it spares b.
    server.DdeAdviseStart(a, "Eins", CF_TEXT);
    server.DdeAdviseStart(a, "Zwei", CF_TEXT);
    server.DdeAdviseStart(b, "Drei", CF_TEXT);
    server.DdeDisconnect(a);
    // Each stopped link reached the topic's AdviseStop, the same path as a stop requested by the
    // client.
    EXPECT_EQ(topic.aStopped.size(), 2u);
    ASSERT_EQ(topic.GetLinks().size(), 1u);
    EXPECT_EQ(topic.GetLinks()[0]->GetConversation(), b);
    std::vector<uint8_t> aData;
    EXPECT_EQ(server.DdeAdviseStart(a, "Eins", CF_TEXT), 0);  // the conversation is gone
}

TEST(zDDEServer, ATopicServerTakesItsLinksAlong) {
    FakeDdeTransport transport;
    zDDEServer server(&transport, "Rufwacht");
    auto* pTopic = new RecordingTopic(&server, "Rufnummer");
    uint32_t a = server.DdeConnect("Rufnummer");
    server.DdeAdviseStart(a, "RufNrName", CF_TEXT);
    // Deleted while conversation a is still open, which leaves the server with an entry whose
    // topic is null.
    delete pTopic;
    std::vector<uint8_t> aData;
    EXPECT_EQ(server.DdeRequest(a, "RufNrName", CF_TEXT, aData), 0);
    // The topic is off the server's list too, so its name can no longer be connected to.
    EXPECT_EQ(server.DdeConnect("Rufnummer"), 0u);
    // With a null topic there are no links to stop; the call only removes the entry and must not
    // touch the deleted object.
    server.DdeDisconnect(a);
}

TEST(DdeFormatTable, NamesAndNumbers) {
    EXPECT_EQ(DdeFormatTable::FormatFromName("CF_TEXT"), CF_TEXT);
    uint16_t w = DdeFormatTable::FormatFromName("Rich Text Format");
    // Registered format names get numbers from 0xC000 upwards, as Windows gives them, clear of the
    // predefined formats such as CF_TEXT.
    EXPECT_GE(w, 0xC000);
    // Asking again must give the same number, or two users of one format name would not understand
    // each other.
    EXPECT_EQ(DdeFormatTable::FormatFromName("Rich Text Format"), w);
    EXPECT_NE(DdeFormatTable::FormatFromName("cf_text"), CF_TEXT);  // names are exact
    EXPECT_EQ(DdeFormatTable::NameOfFormat(w), "Rich Text Format");
    EXPECT_EQ(DdeFormatTable::NameOfFormat(CF_TEXT), "CF_TEXT");
    // A number without a known name gives an empty string.
    EXPECT_EQ(DdeFormatTable::NameOfFormat(7), "");
}

}  // namespace
