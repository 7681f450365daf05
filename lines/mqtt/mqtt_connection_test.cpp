// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT line's settings and its two-minute rule, on the connection
// itself with a set clock; the broker's side is in mqtt_broker_test.
#include "lines/mqtt/mqtt_connection.h"

#include <gtest/gtest.h>

#include <vector>

#include "wire/mqtt/call_payload.h"

namespace {

// 2026-12-20 09:15:00 UTC
constexpr int64_t kNow = 1797758100;

// Records offers and traces in place of the frame. nOpen holds the key of the call not yet ended;
// 0 can mean none because the connection's keys start at 1.
class Events : public lines::LineEvents {
public:
    void Connected() override {}
    void OfferCall(uint32_t nKey, const std::string& strCaller, const std::string&) override {
        aOffered.push_back(strCaller);
        nOpen = nKey;
    }
    bool EndCall(uint32_t nKey) override {
        const bool bOpen = nKey == nOpen;
        nOpen = 0;
        return bOpen;
    }
    void Trace(const std::string& s) override { aTrace.push_back(s); }

    std::vector<std::string> aOffered;
    std::vector<std::string> aTrace;
    uint32_t nOpen = 0;
};

TEST(MqttConnection, CallsWithinTwoMinutesOfNowAreOfferedAndEndedAtOnce) {
    lines::MqttConnection connection([] { return kNow; });
    struct Case {
        int64_t nAgo;
        bool bOffered;
    };
    // A clock a little ahead is no matter; a call far in the future (a
    // retained one dated years ahead) is refused as an old one is.
    const std::vector<Case> aCases = {{0, true},    {120, true},   {121, false},  {86400, false},
                                      {-120, true}, {-121, false}, {-3600, false}};
    for (const Case& c : aCases) {
        Events ev;
        wire::CallPayload p;
        p.strNumber = "0891234";
        p.nTime = kNow - c.nAgo;
        p.nUtcOffset = 60;
        connection.HandleMessage(wire::EncodeCallPayload(p), ev);
        EXPECT_EQ(ev.aOffered.size() == 1, c.bOffered) << c.nAgo;
        EXPECT_EQ(ev.nOpen, 0u) << c.nAgo;  // ended right after it was offered
        if (!c.bOffered) {
            ASSERT_EQ(ev.aTrace.size(), 1u);
            EXPECT_EQ(ev.aTrace[0], "\n\n==> MQTT: Anruf von 0891234 vom " +
                                        wire::FormatCallTime(p.nTime, 60) +
                                        " \xFC"
                                        "bergangen (" +
                                        (c.nAgo > 0 ? "\xE4lter als zwei Minuten"
                                                    : "mehr als zwei Minuten in der Zukunft") +
                                        ")");
        }
    }
}

wire::CallPayload Call(const std::string& strNumber, const std::string& strId, int64_t nTime) {
    wire::CallPayload p;
    p.strNumber = strNumber;
    p.nTime = nTime;
    p.strId = strId;
    return p;
}

// An id is offered once in ten minutes, on <topic>/call and in the list
// of the last calls alike; a call without id is offered each time.
TEST(MqttConnection, EachCallIdIsOfferedOnceInTenMinutes) {
    int64_t nNow = kNow;
    lines::MqttConnection connection([&] { return nNow; });
    Events ev;
    const wire::CallPayload a = Call("0891", "rufwacht_a-1-1", kNow);
    const wire::CallPayload b = Call("0892", "rufwacht_a-1-2", kNow);
    connection.HandleMessage(wire::EncodeCallPayload(a), ev);
    connection.HandleMessage(wire::EncodeCallPayload(a), ev);
    connection.HandleMessage(wire::EncodeCallPayload(Call("0893", "", kNow)), ev);
    connection.HandleMessage(wire::EncodeCallPayload(Call("0893", "", kNow)), ev);
    EXPECT_EQ(ev.aOffered, (std::vector<std::string>{"0891", "0893", "0893"}));
    EXPECT_EQ(ev.aTrace, std::vector<std::string>{"\n\n==> MQTT: Anruf von 0891 vom " +
                                                  wire::FormatCallTime(kNow, 0) +
                                                  " \xFC"
                                                  "bergangen (schon angeboten)"});

    // The list: oldest first; what was offered, what is too old and what
    // has no id are passed over without a word.
    ev.aOffered.clear();
    ev.aTrace.clear();
    const std::string aList[] = {
        wire::EncodeCallPayload(Call("0890", "rufwacht_a-1-0", kNow - 121)),
        wire::EncodeCallPayload(a), wire::EncodeCallPayload(Call("0894", "", kNow)),
        wire::EncodeCallPayload(b)};
    connection.HandleRecent(wire::EncodeCallList(aList, 4), ev);
    connection.HandleMessage(wire::EncodeCallPayload(b), ev);
    EXPECT_EQ(ev.aOffered, std::vector<std::string>{"0892"});
    EXPECT_EQ(ev.aTrace.size(), 1u);  // b on <topic>/call, already offered

    // Ten minutes on, an id is new again.
    nNow += lines::MqttConnection::kSeenSeconds + 1;
    ev.aOffered.clear();
    connection.HandleMessage(wire::EncodeCallPayload(Call("0891", "rufwacht_a-1-1", nNow)), ev);
    EXPECT_EQ(ev.aOffered, std::vector<std::string>{"0891"});

    ev.aTrace.clear();
    connection.HandleRecent("{\"number\":\"0891\"}", ev);
    EXPECT_EQ(ev.aTrace, std::vector<std::string>{"\n\n==> MQTT: Liste der letzten Anrufe "
                                                  "\xFC"
                                                  "bergangen (keine JSON-Liste): "
                                                  "{\"number\":\"0891\"}"});
}

TEST(MqttConnection, TargetAndDefaults) {
    lines::MqttConnection connection([] { return kNow; });
    EXPECT_EQ(connection.Target({{"host", "b\xC3\xBCro.lan"}, {"topic", "rufwacht/desk1"}}),
              "b\xFCro.lan:1883/rufwacht/desk1");
    EXPECT_EQ(connection.Missing({{"host", "broker"}, {"port", "8883"}, {"topic", "t"}}), "");
    EXPECT_EQ(connection.Missing({{"host", "broker"}, {"port", "x"}, {"topic", "t"}}),
              "Port x ist ung\xFCltig");
    EXPECT_EQ(connection.Missing({{"host", "broker"}, {"topic", "t\xFF"}}),
              "Thema t? ist ung\xFCltig");
    EXPECT_EQ(lines::MqttConnection::ClientId("Desk-1.home"), "rufwacht__esk_1_home_line");
}

}  // namespace
