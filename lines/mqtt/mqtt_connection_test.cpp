// The MQTT line's settings and its two-minute rule, on the connection
// itself with a set clock; the broker's side is in mqtt_broker_test.
#include "lines/mqtt/mqtt_connection.h"

#include <gtest/gtest.h>

#include <vector>

#include "lines/mqtt/payload/call_payload.h"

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

// The messages come from EncodeCallPayload, so encoder and decoder are exercised along with the
// age rule.
TEST(MqttConnection, CallsUpToTwoMinutesOldAreOfferedAndEndedAtOnce) {
    lines::MqttConnection connection([] { return kNow; });
    struct Case {
        int64_t nAgo;
        bool bOffered;
    };
    // A call from a clock ahead of this one is offered too.
    const std::vector<Case> aCases = {
        {0, true}, {120, true}, {121, false}, {86400, false}, {-3600, true}};
    // 120 and 121 sit on both sides of the limit. The connection is shared by the cases, while
    // fresh Events keep their counts apart.
    for (const Case& c : aCases) {
        Events ev;
        lines::CallPayload p;
        p.strNumber = "0891234";
        p.nTime = kNow - c.nAgo;
        p.nUtcOffset = 60;
        connection.HandleMessage(lines::EncodeCallPayload(p), ev);
        EXPECT_EQ(ev.aOffered.size() == 1, c.bOffered) << c.nAgo;
        EXPECT_EQ(ev.nOpen, 0u) << c.nAgo;  // ended right after it was offered
        if (!c.bOffered) {
            // A call too old leaves exactly one trace line, with its time shown at the payload's
            // own offset.
            ASSERT_EQ(ev.aTrace.size(), 1u);
            EXPECT_EQ(ev.aTrace[0], "\n\n==> MQTT: Anruf von 0891234 vom " +
                                        lines::FormatCallTime(p.nTime, 60) +
                                        " \xFC"
                                        "bergangen (\xE4lter als zwei Minuten)");
        }
    }
}

TEST(MqttConnection, TargetAndDefaults) {
    lines::MqttConnection connection([] { return kNow; });
    // The two UTF-8 bytes C3 BC become the single Windows-1252 byte FC, and the missing port
    // becomes 1883.
    EXPECT_EQ(connection.Target({{"host", "b\xC3\xBCro.lan"}, {"topic", "rufwacht/desk1"}}),
              "b\xFCro.lan:1883/rufwacht/desk1");
    EXPECT_EQ(connection.Missing({{"host", "broker"}, {"port", "8883"}, {"topic", "t"}}), "");
    EXPECT_EQ(connection.Missing({{"host", "broker"}, {"port", "x"}, {"topic", "t"}}),
              "Port x ist ung\xFCltig");
    // FF cannot occur in UTF-8, so the topic is refused and the byte is shown as '?'.
    EXPECT_EQ(connection.Missing({{"host", "broker"}, {"topic", "t\xFF"}}),
              "Thema t? ist ung\xFCltig");
}

}  // namespace
