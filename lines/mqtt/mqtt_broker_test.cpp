// SPDX-License-Identifier: GPL-3.0-or-later
// lib/rufwacht/mqtt/CAPI.DLL loaded with dlopen as the program loads it,
// against a real mosquitto broker on 127.0.0.1 started by the test, with
// mosquitto_pub as the other monitor. Each test loads the library afresh
// and unloads it at the end, which stops and joins the driver's thread.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <mutex>

#include "testing/line_dll.h"
#include "testing/test_broker.h"
#include "testing/test_call_monitor.h"
#include "testing/test_process.h"
#include "wire/mqtt/call_payload.h"

namespace {

using line_test::CapiApp;
using line_test::DisconnectInd;
using line_test::ReadConnectInd;
using line_test::WaitFor;
using mqtt_test::TestBroker;

using line_test::bTraced;

// A call as the other monitor publishes it, come nAgo seconds ago.
std::string Payload(const std::string& strNumber, const std::string& strEAZ, int64_t nAgo = 0) {
    // A negative nAgo puts the call in the future. The time is taken when the payload is built,
    // not when it is published, so tests near the two-minute limit must publish soon after.
    wire::CallPayload p;
    p.strNumber = strNumber;
    p.strName = "Meier";
    p.strEAZ = strEAZ;
    p.nTime = int64_t(time(nullptr)) - nAgo;
    p.nUtcOffset = 60;
    p.strLine = "sim";
    return wire::EncodeCallPayload(p);
}

// Target() and WaitConnected() expect the default topic of ConnectTo(). A test that connects with
// another strTopic has to build its own expected state text.
class MqttDll : public line_test::LineDllTest {
protected:
    void SetUp() override { Load("mqtt", Needs::WithTrace); }
    void TearDown() override { Unload(); }

    // The topic comes last because the line stays "nicht eingerichtet" without one. Set before the
    // port, it would complete the settings early and send the first try to the default port 1883.
    void ConnectTo(const TestBroker& broker, const std::string& strTopic = "rufwacht/desk1") {
        EXPECT_EQ(configure_("host", "127.0.0.1"), 0);
        EXPECT_EQ(configure_("port", std::to_string(broker.Port()).c_str()), 0);
        EXPECT_EQ(configure_("topic", strTopic.c_str()), 0);
    }
    std::string Target(const TestBroker& broker) {
        return "127.0.0.1:" + std::to_string(broker.Port()) + "/rufwacht/desk1";
    }
    // A time follows "seit ", so the expected text stops there.
    bool WaitConnected(const TestBroker& broker) {
        return WaitState(0, "Verbunden mit " + Target(broker) + " seit ");
    }
    // The application listens to the EAZs of wEAZMask, and the line has
    // connected to the broker.
    ::testing::AssertionResult Connected(const TestBroker& broker, CapiApp& app,
                                         uint16_t wEAZMask = 0x03FF) {
        // Listening before the settings are made means that a call arriving right after the
        // connect already finds its EAZ mask in place.
        if (uint16_t w = app.Listen(wEAZMask))
            return ::testing::AssertionFailure() << "LISTEN answered " << w;
        ConnectTo(broker);
        // The configure entries return without waiting for the network, so the state has to be
        // polled before a test may publish.
        if (!WaitConnected(broker)) return ::testing::AssertionFailure() << State();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(MqttDll, NamesTheLineAndSaysWhatIsMissing) {
    // An empty value is accepted for each known key and leaves that setting unset, as the state
    // checked below still names the server as missing.
    for (const char* psz : {"host", "port", "topic", "user", "password", "tls", "ca"})
        EXPECT_EQ(configure_(psz, ""), 0) << psz;
    EXPECT_EQ(configure_("Thema", "x"), 1);
    EXPECT_EQ(features_(), 0);
    EXPECT_NE(installed_(), 0);
    EXPECT_EQ(Info("API_GET_MANUFACTURER"), "Rufwacht: Anrufe eines anderen Monitors (MQTT)");
    EXPECT_EQ(Info("API_GET_VERSION"), "CAPI 1.1, MQTT 3.1.1");
    EXPECT_EQ(Info("API_GET_SERIAL_NUMBER"), "nicht eingerichtet");

    uint16_t w = 0;
    EXPECT_TRUE(WaitState(3, "Nicht eingerichtet: kein Server angegeben")) << State();
    // Not configured, the line still takes the program's registration.
    CapiApp app(Entries());
    ASSERT_NE(app.wApplId, 0);
    EXPECT_EQ(app.Listen(0x03FF), 0);
    void* p = nullptr;
    // An unconfigured line has no call to deliver, so the get answers with an info value instead
    // of a message.
    EXPECT_EQ(app.Get(&p), 0x1006);

    struct Case {
        const char* pszKey;
        const char* pszValue;
        std::string strState;
    };
    // The cases build on each other, as each sets one key and the earlier values stay. The bad
    // port is reported although the topic is missing too, and clearing the port brings the topic's
    // text back. "+" and "#" are MQTT wildcards, which may not stand in a topic one publishes to.
    // The topic goes in as UTF-8 (C3 BC) and is shown as the single byte FC.
    const std::vector<Case> aCases = {
        {"host", "127.0.0.1", "Nicht eingerichtet: kein Thema angegeben"},
        {"port", "70000", "Nicht eingerichtet: Port 70000 ist ung\xFCltig"},
        {"port", "", "Nicht eingerichtet: kein Thema angegeben"},
        {"topic", "rufwacht/+", "Nicht eingerichtet: Thema rufwacht/+ ist ung\xFCltig"},
        {"topic", "b\xC3\xBCro/#", "Nicht eingerichtet: Thema b\xFCro/# ist ung\xFCltig"},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(configure_(c.pszKey, c.pszValue), 0);
        EXPECT_TRUE(WaitState(3, c.strState)) << c.pszValue << ": " << State(&w);
    }
    EXPECT_EQ(configure_("topic", "b\xC3\xBCro"), 0);
    // The port was cleared above, so the default 1883 appears. The text comes from the settings
    // and needs no broker to answer.
    EXPECT_EQ(Info("API_GET_SERIAL_NUMBER"), "127.0.0.1:1883/b\xFCro");
}

TEST_F(MqttDll, EachCallIsOfferedAndEndedWithItsNumberAndEAZ) {
    TestBroker broker;
    ASSERT_TRUE(broker.bReady()) << broker.Dir();
    CapiApp app(Entries());
    // Calls without EAZ, EAZ 1 and 5.
    ASSERT_TRUE(Connected(broker, app, 0x0023));
    EXPECT_TRUE(bTraced("MQTT: Verbunden mit " + Target(broker)));

    ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload("0891234567", "5")), 0);
    // The whole message is compared, so the test relies on a freshly loaded library, where
    // application and PLCI both start at 1. The length 1a is 26 bytes in all, and 0b is 11, the
    // type byte 21 plus ten digits.
    std::vector<uint8_t> a = app.Next();
    // CONNECT IND: PLCI, controller 0, SI 1, additional SI 0, EAZ '5', the
    // caller as a national number.
    EXPECT_EQ(line_test::Hex(a),
              "1a 00 01 00 02 02 00 00 01 00 00 01 00 35 0b 21 30 38 39 31 32 33 34 35 36 37");
    // The end of the call follows without any answer from the program. The value holds the PLCI in
    // the upper 16 bits and the reason 0x3480 in the lower, here for PLCI 1.
    EXPECT_EQ(DisconnectInd(app.Next()), 0x00013480u);
    EXPECT_EQ(app.Put({0, 0, 0, 0, 0x04, 0x03, 0, 0, 0x01, 0x00}), 0);  // DISCONNECT RESP

    struct Case {
        std::string strNumber;
        std::string strEAZ;
        bool bNumber;
        uint8_t cType;
        uint8_t cEAZ;
    };
    // The prefix decides the number's type: "00" and "+" give 0x11, and no leading zero gives
    // 0x41, also for "*31#0891". The digits stay as published, prefix included. A missing EAZ
    // arrives as 0, and a missing number leaves out the type as well.
    const std::vector<Case> aCases = {
        {"00493012345", "1", true, 0x11, '1'},
        {"+493012345", "1", true, 0x11, '1'},
        {"1234567", "", true, 0x41, 0},
        {"*31#0891", "5", true, 0x41, '5'},
        {"", "", false, 0, 0},
    };
    for (const Case& k : aCases) {
        SCOPED_TRACE(k.strNumber + " to " + k.strEAZ);
        // A call on EAZ 3 lies outside the mask: the next message is the
        // call after it.
        ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload("0301", "3")), 0);
        ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload(k.strNumber, k.strEAZ)), 0);
        line_test::ConnectInd c = ReadConnectInd(app.Next());
        ASSERT_TRUE(c.bOk);
        EXPECT_EQ(c.cSI, 1);
        EXPECT_EQ(c.cEAZ, k.cEAZ);
        EXPECT_EQ(c.bNumber, k.bNumber);
        EXPECT_EQ(c.cType, k.cType);
        EXPECT_EQ(c.strDigits, k.strNumber);
        // Each offered call queues two messages, and both must be fetched, or the next round would
        // read this disconnect as its connect. The PLCI is taken from the call itself instead of
        // being assumed.
        EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(c.wPLCI) << 16 | 0x3480u);
    }
    // Other topics are not this line's.
    ASSERT_EQ(broker.Publish("rufwacht/desk2/call", Payload("0891", "1")), 0);
    ASSERT_EQ(broker.Publish("rufwacht/desk1/last_caller", Payload("0892", "1")), 0);
    ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload("0893", "1")), 0);
    // Getting 0893 first shows that the two earlier messages led to no call, without having to
    // wait for something that must not come.
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0893");
}

TEST_F(MqttDll, WhatIsNoFreshCallIsTracedAndNotOffered) {
    TestBroker broker;
    ASSERT_TRUE(broker.bReady()) << broker.Dir();
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(broker, app));

    struct Case {
        std::string strPayload;
        std::string strTrace;
    };
    // The literals are split after \xFC because the "b" that follows is a hex digit and would be
    // read as part of the escape. 121 seconds is just past the limit of 120, while the fresh call
    // below is 100 seconds old. The texts for old calls stop at "vom ", where the call's time
    // follows.
    const std::vector<Case> aCases = {
        {"20.12.26 10:15:00;RING;0;0891234;5551235;SIP0;",
         "MQTT: Nachricht \xFC"
         "bergangen (kein JSON-Objekt): 20.12.26 10:15:00;RING;0;0891234;5551235;SIP0;"},
        {"{\"number\":\"0891234\"}",
         "MQTT: Nachricht \xFC"
         "bergangen (\"event_type\" fehlt): {\"number\":\"0891234\"}"},
        {std::string(5000, 'x'),
         "MQTT: Nachricht \xFC"
         "bergangen (l\xE4nger als 4096 Bytes): xxxxx"},
        {Payload("0891 234", "5"),
         "MQTT: Anruf von 0891 234 \xFC"
         "bergangen (Nummer mit unzul\xE4ssigen Zeichen)"},
        {Payload("0891-234", "5"),
         "MQTT: Anruf von 0891-234 \xFC"
         "bergangen (Nummer mit unzul\xE4ssigen Zeichen)"},
        {Payload("0891234", "5", 121), "MQTT: Anruf von 0891234 vom "},
        {Payload("", "5", 3600), "MQTT: Anruf ohne Rufnummer vom "},
        {Payload("0891299", "5", -3600),
         " \xFC"
         "bergangen (mehr als zwei Minuten in der Zukunft)"},
    };
    for (const Case& c : aCases) ASSERT_EQ(broker.Publish("rufwacht/desk1/call", c.strPayload), 0);
    // A fresh call after them is the next message: none of them was offered.
    ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload("0895", "5", 100)), 0);
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0895");
    // The traces are looked up only after the fresh call has arrived, since by then the line has
    // dealt with the messages published before it.
    for (const Case& c : aCases) EXPECT_TRUE(bTraced(c.strTrace)) << c.strTrace;
    // The cases of the old calls end before the reason, so it is checked here on its own.
    EXPECT_TRUE(
        bTraced(" \xFC"
                "bergangen (\xE4lter als zwei Minuten)"));
}

TEST_F(MqttDll, UserAndPasswordWithABrokerThatRequiresThem) {
    TestBroker broker({"desk", "g\xC3\xA9heim", false});
    ASSERT_TRUE(broker.bReady()) << broker.Dir();
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x03FF), 0);
    // The credentials are set before ConnectTo() completes the settings, so the first try already
    // carries the wrong password.
    EXPECT_EQ(configure_("user", "desk"), 0);
    EXPECT_EQ(configure_("password", "falsch"), 0);
    ConnectTo(broker);
    EXPECT_TRUE(WaitState(2, "Keine Verbindung zu " + Target(broker) +
                                 " (Anmeldung abgelehnt: Benutzer oder Passwort falsch), "
                                 "n\xE4"
                                 "chster Versuch in "))
        << State();
    // Without any user the broker refuses the same way.
    EXPECT_EQ(configure_("user", ""), 0);
    EXPECT_EQ(configure_("password", ""), 0);
    EXPECT_TRUE(WaitState(2, "(Anmeldung abgelehnt: Benutzer oder Passwort falsch)")) << State();

    EXPECT_EQ(configure_("user", "desk"), 0);
    EXPECT_EQ(configure_("password", "g\xC3\xA9heim"), 0);
    // New settings restart the connection, so the line need not sit out the pause that followed
    // the refusal.
    ASSERT_TRUE(WaitConnected(broker)) << State();
    ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload("0891234", "5")), 0);
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0891234");
}

TEST_F(MqttDll, TlsWithTheBrokersCertificateAsCa) {
    TestBroker broker({"", "", true});
    ASSERT_TRUE(broker.bReady()) << broker.Dir();
    // A certificate the broker does not have: the connection is refused
    // with a clear reason.
    ASSERT_TRUE(mqtt_test::MakeCertificate(broker.Dir() + "/other"));
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x03FF), 0);
    // TLS and the CA file come before the host and topic, so that no try is made without TLS.
    EXPECT_EQ(configure_("tls", "1"), 0);
    EXPECT_EQ(configure_("ca", (broker.Dir() + "/other.crt").c_str()), 0);
    ConnectTo(broker);
    EXPECT_TRUE(WaitState(2, "Keine Verbindung zu " + Target(broker) +
                                 " (TLS-Verbindung gescheitert, Zertifikat nicht best\xE4tigt)"))
        << State();

    // Only the CA file changes here and below, and the other settings stay. The reason names the
    // file, which tells this local failure from a certificate that does not match.
    EXPECT_EQ(configure_("ca", (broker.Dir() + "/missing.crt").c_str()), 0);
    EXPECT_TRUE(WaitState(2, "(CA-Datei " + broker.Dir() + "/missing.crt nicht lesbar)"))
        << State();

    EXPECT_EQ(configure_("ca", broker.CaFile().c_str()), 0);
    ASSERT_TRUE(WaitConnected(broker)) << State();
    ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload("0891234", "5")), 0);
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0891234");
}

TEST_F(MqttDll, BrokerRestartedKeepsTheRegistrationAndListen) {
    TestBroker broker;
    ASSERT_TRUE(broker.bReady()) << broker.Dir();
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(broker, app, 0x0020));  // EAZ 5 only

    broker.Stop();
    // This reason stands only until the next try fails with another one, so the check has to
    // follow the stop directly.
    EXPECT_TRUE(WaitState(2, "Keine Verbindung zu " + Target(broker) +
                                 " (Verbindung vom Server beendet), n\xE4"
                                 "chster Versuch in "))
        << State();
    // While it is away, the next tries find no broker.
    EXPECT_TRUE(WaitState(2,
                          "(Verbindung abgelehnt), n\xE4"
                          "chster Versuch in "))
        << State();
    ASSERT_TRUE(broker.Start());
    // No setting is touched, so the line comes back by its own next try. The wait has to outlast
    // the pause running at that moment, which grows with each failed try.
    ASSERT_TRUE(WaitConnected(broker)) << State();
    // The listen's EAZ mask still holds: EAZ 3 is not offered, EAZ 5 is.
    ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload("0301", "3")), 0);
    ASSERT_EQ(broker.Publish("rufwacht/desk1/call", Payload("0891234", "5")), 0);
    // The program has neither registered nor listened again, so this call arrives through the
    // registration made before the broker stopped.
    line_test::ConnectInd c = ReadConnectInd(app.Next());
    EXPECT_EQ(c.strDigits, "0891234");
    EXPECT_EQ(c.cEAZ, '5');
}

TEST_F(MqttDll, ABurstBeyondTheBacklogIsHeldBackAndAllOfItComesInOrder) {
    TestBroker broker;
    ASSERT_TRUE(broker.bReady()) << broker.Dir();
    CapiApp app(Entries());
    ASSERT_TRUE(Connected(broker, app));
    // Far more calls than the backlog holds, published while the program
    // does not fetch: the line stops taking them from libmosquitto, and
    // the broker keeps the rest (it queues 1,000 messages for a client).
    const int nCalls = 1000;
    const std::string strFile = broker.Dir() + "/burst.txt";
    {
        // The inner block closes the file, so that everything is written before mosquitto_pub
        // reads it.
        std::ofstream f(strFile);
        // The running number at the end of each caller's number makes a gap, a repeat or a swap
        // visible. The calls carry the time of writing, and one the line takes up over two minutes
        // later would count as too old.
        for (int n = 0; n < nCalls; ++n) f << Payload("0301" + std::to_string(n), "1") << "\n";
    }
    // With -l each line of the file becomes one message, and the shell is there for the
    // redirection. The publisher has finished before the first message is fetched, so the whole
    // burst meets a program that is not fetching.
    ASSERT_EQ(
        mqtt_test::RunProgram({"sh", "-c",
                               "mosquitto_pub -h 127.0.0.1 -p " + std::to_string(broker.Port()) +
                                   " -q 1 -t rufwacht/desk1/call -l < " + strFile}),
        0);
    // Fetching makes room in the backlog, which lets the line take further calls from the broker.
    // The loop fetches 2,000 messages, a connect and a disconnect for each call, and stops at the
    // first wrong one because all later numbers would be off too.
    for (int n = 0; n < nCalls; ++n) {
        line_test::ConnectInd c = ReadConnectInd(app.Next());
        ASSERT_TRUE(c.bOk) << n;
        ASSERT_EQ(c.strDigits, "0301" + std::to_string(n));
        ASSERT_EQ(DisconnectInd(app.Next()), uint32_t(c.wPLCI) << 16 | 0x3480u) << n;
    }
    EXPECT_FALSE(bTraced("verworfen"));
    EXPECT_FALSE(bTraced("verloren"));
}

}  // namespace
