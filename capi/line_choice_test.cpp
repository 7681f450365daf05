// SPDX-License-Identifier: GPL-3.0-or-later
// RUFWACHT_LINE's form read into a line choice: each line's name, host and
// port (an IPv6 host in brackets), the MQTT topic, and texts that name no
// line.
#include "capi/line_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(LineChoiceTest, ReadsEveryFormOfTheSpec) {
    struct Case {
        const char* szSpec;
        const char* szName;
        const char* szHost;
        const char* szPort;
        const char* szTopic;
    };
    const Case aCases[] = {
        {"sim", "sim", "", "", ""},
        {"callmonitor:fritz.box", "callmonitor", "fritz.box", "", ""},
        {"callmonitor:127.0.0.1:41012", "callmonitor", "127.0.0.1", "41012", ""},
        {"callmonitor:[::1]:1012", "callmonitor", "::1", "1012", ""},
        {"capi20", "capi20", "", "", ""},
        {"capi20:router", "capi20", "router", "", ""},
        {"capi20:router:5031", "capi20", "router", "5031", ""},
        {"mqtt:broker:1883/rufwacht/buero", "mqtt", "broker", "1883", "rufwacht/buero"},
        {"mqtt:broker/rufwacht/buero", "mqtt", "broker", "", "rufwacht/buero"},
        {"sip:620@fritz.box", "sip", "fritz.box", "", ""},
        {"sip:a@b@[::1]:5070", "sip", "::1", "5070", ""},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szSpec);
        capi::LineChoice l = capi::LineChoice::FromSpec(c.szSpec);
        EXPECT_TRUE(l.bValid);
        EXPECT_EQ(l.strName, c.szName);
        EXPECT_EQ(l.Setting("host"), c.szHost);
        EXPECT_EQ(l.Setting("port"), c.szPort);
        EXPECT_EQ(l.Setting("topic"), c.szTopic);
    }
    // The user name is the part before the registrar's last '@'.
    EXPECT_EQ(capi::LineChoice::FromSpec("sip:620@fritz.box").Setting("user"), "620");
    EXPECT_EQ(capi::LineChoice::FromSpec("sip:a@b@[::1]:5070").Setting("user"), "a@b");
}

TEST(LineChoiceTest, TextsThatNameNoLineAreNotTaken) {
    for (const char* psz :
         {"", "isdn", "callmonitor:host:port", "callmonitor:a:1:2", "callmonitor:[::1", "sim:host",
          "CALLMONITOR:x", "sip:fritz.box", "sip:@fritz.box", "sip:620@", "sip:620@fritz.box:x"}) {
        SCOPED_TRACE(psz);
        capi::LineChoice l = capi::LineChoice::FromSpec(psz);
        EXPECT_FALSE(l.bValid);
        EXPECT_TRUE(l.IsSimulated());
        EXPECT_TRUE(l.aSettings.empty());
    }
}

}  // namespace
