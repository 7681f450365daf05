// SPDX-License-Identifier: GPL-3.0-or-later
// lib/rufwacht/sip/CAPI.DLL loaded with dlopen as the program loads it,
// against a real kamailio on 127.0.0.1 as the registrar and sipp as the
// caller (and as a second telephone the registrar forks to). Each test
// loads the library afresh and unloads it at the end, which un-REGISTERs
// and stops and joins the driver's thread.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "lines/line_driver/capi_face.h"
#include "testing/line_dll.h"
#include "testing/test_call_monitor.h"
#include "testing/test_registrar.h"

namespace {

using line_test::bTraced;
using line_test::CapiApp;
using line_test::DisconnectInd;
using line_test::nTraced;
using line_test::ReadConnectInd;
using line_test::WaitFor;
using sip_test::CallEnd;
using sip_test::CallerScenario;
using sip_test::RegistrarOptions;
using sip_test::SippRun;
using sip_test::TestRegistrar;

class SipDll : public line_test::LineDllTest {
protected:
    void SetUp() override { Load("sip", Needs::WithTrace); }
    void TearDown() override {
        app_.reset();
        Unload();
    }

    void ConnectTo(const TestRegistrar& reg, const std::string& strPassword = "geheim") {
        EXPECT_EQ(configure_("host", "127.0.0.1"), 0);
        EXPECT_EQ(configure_("port", std::to_string(reg.Port()).c_str()), 0);
        EXPECT_EQ(configure_("user", "rufwacht"), 0);
        EXPECT_EQ(configure_("password", strPassword.c_str()), 0);
    }
    bool WaitRegistered() { return WaitState(0, "Angemeldet bei 127.0.0.1 als rufwacht seit "); }
    // Registers at reg with the extra settings given, then has a program
    // listen for every call: app_ once it returns without a fatal failure.
    void RegisterAndListen(const TestRegistrar& reg,
                           std::initializer_list<std::pair<const char*, const char*>> extra = {}) {
        ASSERT_TRUE(reg.bReady());
        ConnectTo(reg);
        for (const auto& [pszKey, pszValue] : extra) EXPECT_EQ(configure_(pszKey, pszValue), 0);
        ASSERT_TRUE(WaitRegistered()) << State();
        app_.emplace(Entries());
        ASSERT_EQ(app_->Listen(0x03FF), 0);
    }

    // A caller through the registrar to the own number 4930123455.
    static std::unique_ptr<SippRun> Call(const TestRegistrar& reg, const std::string& strFrom,
                                         const std::string& strExtra, CallEnd e,
                                         int nPauseMs = 1000) {
        return std::make_unique<SippRun>(
            CallerScenario("4930123455", strFrom, strExtra, e, nPauseMs),
            std::vector<std::string>{"127.0.0.1:" + std::to_string(reg.Port()), "-p",
                                     std::to_string(test_port::FreeLoopbackPort())});
    }
    static uint16_t ConnectResp(CapiApp& app, uint16_t wPLCI, uint8_t cReject) {
        return app.Put(
            {0, 0, 0, 0, 0x02, 0x03, 0, 0, uint8_t(wPLCI), uint8_t(wPLCI >> 8), cReject});
    }

    std::optional<CapiApp> app_;
};

TEST_F(SipDll, NamesTheLineAndSaysWhatIsMissing) {
    for (const char* psz :
         {"host", "port", "user", "password", "transport", "ca", "domain", "reject"})
        EXPECT_EQ(configure_(psz, ""), 0) << psz;
    EXPECT_EQ(configure_("topic", "x"), 1);
    EXPECT_EQ(features_(), 1);  // refuses, places no calls
    EXPECT_NE(installed_(), 0);
    EXPECT_EQ(Info("API_GET_MANUFACTURER"), "Rufwacht: SIP-Telefon an Router oder Telefonanlage");
    EXPECT_EQ(Info("API_GET_SERIAL_NUMBER"), "nicht eingerichtet");
    EXPECT_TRUE(WaitState(3, "Nicht eingerichtet: kein Registrar angegeben")) << State();
    // Not configured, the line still takes the program's registration.
    CapiApp app(Entries());
    ASSERT_NE(app.wApplId, 0);
    EXPECT_EQ(app.Listen(0x03FF), 0);

    struct Case {
        const char* pszKey;
        const char* pszValue;
        const char* pszState;
    } aCases[] = {
        {"host", "127.0.0.1;lr", "Nicht eingerichtet: Registrar 127.0.0.1;lr ist kein Rechnername"},
        {"host", "127.0.0.1", "Nicht eingerichtet: kein Benutzername angegeben"},
        {"user", "620", ""},
        {"transport", "sctp", "Nicht eingerichtet: Transport sctp unbekannt (udp, tcp oder tls)"},
        {"transport", "tcp", ""},
        {"reject", "404", "Nicht eingerichtet: Abweisen mit 404 nicht m\xF6glich (603 oder 486)"},
        {"reject", "486", ""},
        {"domain", "a b", "Nicht eingerichtet: Domain a b ist kein Rechnername"},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(configure_(c.pszKey, c.pszValue), 0);
        if (*c.pszState) {
            EXPECT_TRUE(WaitState(3, c.pszState)) << c.pszValue << ": " << State();
        }
    }
    EXPECT_EQ(configure_("domain", ""), 0);
    EXPECT_EQ(Info("API_GET_SERIAL_NUMBER"), "127.0.0.1:5060");
}

TEST_F(SipDll, RegistersWithEitherChallengeAndUnregistersWhenUnloaded) {
    for (bool bProxy : {false, true}) {
        RegistrarOptions o;
        o.bProxyAuth = bProxy;
        TestRegistrar reg(o);
        ASSERT_TRUE(reg.bReady()) << reg.Log();
        ConnectTo(reg);
        EXPECT_TRUE(WaitRegistered()) << bProxy << ": " << State() << reg.Log();
        EXPECT_TRUE(bTraced("\n\n==> SIP: Angemeldet bei 127.0.0.1 als rufwacht"));
        // Unloading ends the registration at the registrar.
        Unload();
        EXPECT_TRUE(WaitFor([&] { return reg.Log().find("expires=0") != std::string::npos; }, 5))
            << reg.Log();
        Load("sip", Needs::WithTrace);
    }
}

TEST_F(SipDll, OverTcpAndOnIpv6TheLineRegistersAndIsRung) {
    struct Case {
        const char* pszHost;
        const char* pszTransport;
    } aCases[] = {{"127.0.0.1", "tcp"}, {"::1", "udp"}, {"::1", "tcp"}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::string(c.pszHost) + " " + c.pszTransport);
        // Each case on a driver of its own: no state of the one before.
        Unload();
        Load("sip", Needs::WithTrace);
        RegistrarOptions o;
        o.bIpv6 = true;
        TestRegistrar reg(o);
        ASSERT_TRUE(reg.bReady()) << reg.Log();
        ConnectTo(reg);
        EXPECT_EQ(configure_("host", c.pszHost), 0);
        EXPECT_EQ(configure_("transport", c.pszTransport), 0);
        ASSERT_TRUE(WaitState(0, std::string("Angemeldet bei ") + c.pszHost + " als rufwacht"))
            << State() << reg.Log();
        CapiApp app(Entries());
        ASSERT_EQ(app.Listen(0x03FF), 0);
        auto pCaller = Call(reg, "<sip:0301234567@127.0.0.1>", "", CallEnd::Cancel, 200);
        const line_test::ConnectInd ind = ReadConnectInd(app.Next());
        EXPECT_EQ(ind.strDigits, "0301234567") << reg.Log();
        EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490);
        EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();
    }
}

TEST_F(SipDll, OverTlsTheRegistrarsCertificateIsChecked) {
    RegistrarOptions o;
    o.bTls = true;
    TestRegistrar reg(o);
    ASSERT_TRUE(reg.bReady()) << reg.Log();
    ConnectTo(reg);
    EXPECT_EQ(configure_("port", std::to_string(reg.TlsPort()).c_str()), 0);
    EXPECT_EQ(configure_("transport", "tls"), 0);
    EXPECT_EQ(configure_("ca", reg.CaFile().c_str()), 0);
    ASSERT_TRUE(WaitRegistered()) << State() << reg.Log();
    CapiApp app(Entries());
    ASSERT_EQ(app.Listen(0x03FF), 0);
    auto pCaller = Call(reg, "<sip:0301234567@127.0.0.1>", "", CallEnd::Cancel, 200);
    const line_test::ConnectInd ind = ReadConnectInd(app.Next());
    EXPECT_EQ(ind.strDigits, "0301234567") << reg.Log();
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490);
    EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();

    // A certificate the CA file does not vouch for is refused, and said so
    // at once.
    const std::string strOther = reg.Dir() + "/other";
    ASSERT_TRUE(mqtt_test::MakeCertificate(strOther));
    EXPECT_EQ(configure_("ca", (strOther + ".crt").c_str()), 0);
    EXPECT_TRUE(WaitState(2, "Keine Verbindung zu 127.0.0.1:" + std::to_string(reg.TlsPort()) +
                                 " (Zertifikat von 127.0.0.1 abgelehnt (selbst signiert))"))
        << State();
}

TEST_F(SipDll, AWrongPasswordIsToldAndWaitsTheLongestPause) {
    TestRegistrar reg;
    ASSERT_TRUE(reg.bReady());
    ConnectTo(reg, "falsch");
    EXPECT_TRUE(WaitState(2,
                          "Anmeldung bei 127.0.0.1 abgelehnt (falsches Passwort?), "
                          "n\xE4"
                          "chster Versuch in 6"))
        << State();
    // The right password tries again at once, from the same local port: the
    // registrar keeps no second binding that it would ring on.
    EXPECT_EQ(configure_("password", "geheim"), 0);
    EXPECT_TRUE(WaitRegistered()) << State();
    const std::string strLog = reg.Log();
    std::set<std::string> aContacts;
    for (size_t n = strLog.find("contact=<"); n != std::string::npos;
         n = strLog.find("contact=<", n + 1))
        aContacts.insert(strLog.substr(n, strLog.find('>', n) - n));
    EXPECT_EQ(aContacts.size(), 1u) << strLog;
}

TEST_F(SipDll, ARegistrarDownAtTheStartIsTriedAgainUntilItIsBack) {
    TestRegistrar reg;
    ASSERT_TRUE(reg.bReady());
    reg.Stop();
    ConnectTo(reg);
    const std::string strTarget = "Keine Verbindung zu 127.0.0.1:" + std::to_string(reg.Port());
    EXPECT_TRUE(WaitState(2, strTarget)) << State();
    ASSERT_TRUE(reg.Start());
    EXPECT_TRUE(WaitRegistered()) << State();
}

TEST_F(SipDll, TheRefreshRegistersAgainAtARegistrarThatRestarted) {
    RegistrarOptions o;
    o.nMaxExpires = 4;  // refreshed every two seconds or so
    TestRegistrar reg(o);
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg));
    CapiApp& app = *app_;
    // The restarted registrar has lost the binding until the refresh.
    reg.Stop();
    ASSERT_TRUE(reg.Start());
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::string s = reg.Log();
            return s.rfind("REGISTER contact=") > s.rfind("INFO: <core>");
        },
        10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto pCaller = Call(reg, "<sip:0301234567@127.0.0.1>", "", CallEnd::Cancel, 200);
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0301234567") << reg.Log();
    EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();
    EXPECT_EQ(DisconnectInd(app.Next()) & 0xFFFF, 0x3490u);
}

TEST_F(SipDll, OverTcpALostConnectionRegistersAgainAtOnce) {
    TestRegistrar reg;
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg, {{"transport", "tcp"}}));
    CapiApp& app = *app_;
    reg.Stop();
    ASSERT_TRUE(reg.Start());
    // Registered anew at the restarted registrar, long before a refresh.
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::string s = reg.Log();
            return s.rfind("REGISTER contact=") > s.rfind("INFO: <core>") &&
                   s.rfind("REGISTER contact=") != std::string::npos;
        },
        10))
        << State();
    EXPECT_TRUE(WaitRegistered()) << State();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto pCaller = Call(reg, "<sip:0301234567@127.0.0.1>", "", CallEnd::Cancel, 200);
    EXPECT_EQ(ReadConnectInd(app.Next()).strDigits, "0301234567") << reg.Log();
    EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();
}

TEST_F(SipDll, ACallIsOfferedWithTheCallerTheNetworkGivesAndEndsWithItsCancel) {
    TestRegistrar reg;
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg));
    CapiApp& app = *app_;
    struct Case {
        std::string strFrom;
        std::string strExtra;
        bool bNumber;
        uint8_t cType;
        std::string strDigits;
    } aCases[] = {
        {"\"Meier\" <sip:0301234567@127.0.0.1>", "", true, 0x21, "0301234567"},
        {"<sip:21@127.0.0.1>", "P-Asserted-Identity: <tel:+49891234>\n", true, 0x11, "+49891234"},
        {"<sip:0301234567@127.0.0.1>", "Privacy: id\n", false, 0, ""},
        {"\"Anonymous\" <sip:anonymous@anonymous.invalid>", "", false, 0, ""},
        // Hostile: a number of 1,000 digits keeps its first ones, a NUL or
        // a line break in it is no number, a display name of raw bytes
        // and an over-long header do nothing.
        {"<sip:" + std::string(1000, '7') + "@127.0.0.1>", "", true, 0x41,
         std::string(lines::CapiFace::kMaxDigits, '7')},
        {"<sip:030%00123@127.0.0.1>", "", false, 0, ""},
        {"<sip:030%0D%0A123@127.0.0.1>", "", false, 0, ""},
        {"\"\x7f\xe4\xff\" <sip:0891@127.0.0.1>", "X-Long: " + std::string(6000, 'x') + "\n", true,
         0x21, "0891"},
    };
    for (const Case& c : aCases) {
        auto pCaller = Call(reg, c.strFrom, c.strExtra, CallEnd::Cancel, 300);
        const line_test::ConnectInd ind = ReadConnectInd(app.Next());
        ASSERT_TRUE(ind.bOk) << c.strFrom << pCaller->Messages();
        EXPECT_EQ(ind.bNumber, c.bNumber) << c.strFrom;
        EXPECT_EQ(ind.cType, c.cType) << c.strFrom;
        EXPECT_EQ(ind.strDigits, c.strDigits) << c.strFrom;
        EXPECT_EQ(ind.cSI, 1);
        EXPECT_EQ(ind.cEAZ, '5');  // the last digit of the called 4930123455
        EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490) << c.strFrom;
        EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();
    }
}

TEST_F(SipDll, ARefusalIs603AndStopsTheSecondTelephoneTheRegistrarForksTo) {
    const uint16_t wPhone2 = test_port::FreeLoopbackPort();
    SippRun phone2(sip_test::CancelledPhoneScenario(),
                   {"-p", std::to_string(wPhone2), "127.0.0.1:9"});
    RegistrarOptions o;
    o.wForkTo = wPhone2;
    TestRegistrar reg(o);
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg));
    CapiApp& app = *app_;
    auto pCaller = Call(reg, "<sip:0301234567@127.0.0.1>", "", CallEnd::Refused603);
    const line_test::ConnectInd ind = ReadConnectInd(app.Next());
    ASSERT_TRUE(ind.bOk) << pCaller->Messages();
    EXPECT_EQ(ConnectResp(app, ind.wPLCI, 1), 0);
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490);
    EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();
    EXPECT_EQ(phone2.Wait(), 0) << phone2.Messages();
}

TEST_F(SipDll, NewSettingsRegisterFromTheSamePortAndTheRefusalStillStopsAFork) {
    TestRegistrar reg;
    const uint16_t wPhone2 = test_port::FreeLoopbackPort();
    RegistrarOptions o;
    o.wForkTo = wPhone2;
    TestRegistrar forking(o);
    ASSERT_TRUE(forking.bReady());
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg));
    CapiApp& app = *app_;
    // A program started while the line is registered (here the second
    // telephone) holds none of its sockets: with new settings the line
    // registers at the forking registrar from the same port.
    SippRun phone2(sip_test::CancelledPhoneScenario(),
                   {"-p", std::to_string(wPhone2), "127.0.0.1:9"});
    EXPECT_EQ(configure_("port", std::to_string(forking.Port()).c_str()), 0);
    ASSERT_TRUE(
        WaitFor([&] { return forking.Log().find("REGISTER contact=") != std::string::npos; }, 10))
        << State() << forking.Log();
    ASSERT_TRUE(WaitRegistered()) << State();
    auto contact = [](const std::string& strLog) {
        const size_t n = strLog.find("contact=<");
        return n == std::string::npos ? std::string() : strLog.substr(n, strLog.find('>', n) - n);
    };
    EXPECT_FALSE(contact(reg.Log()).empty()) << reg.Log();
    EXPECT_EQ(contact(forking.Log()), contact(reg.Log()));
    // The refused call ends at the other telephone too. Unloading after it
    // leaves nothing of sofia behind, which the sanitizer build checks.
    auto pCaller = Call(forking, "<sip:0301234567@127.0.0.1>", "", CallEnd::Refused603);
    const line_test::ConnectInd ind = ReadConnectInd(app.Next());
    ASSERT_TRUE(ind.bOk) << pCaller->Messages();
    EXPECT_EQ(ConnectResp(app, ind.wPLCI, 1), 0);
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490);
    EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();
    EXPECT_EQ(phone2.Wait(), 0) << phone2.Messages();
}

TEST_F(SipDll, WithAbweisen486TheRefusalIsBusyHereAndAnAnswerRingsOn) {
    TestRegistrar reg;
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg, {{"reject", "486"}}));
    CapiApp& app = *app_;
    auto pCaller = Call(reg, "<sip:0301234567@127.0.0.1>", "", CallEnd::Refused486);
    line_test::ConnectInd ind = ReadConnectInd(app.Next());
    ASSERT_TRUE(ind.bOk);
    EXPECT_EQ(ConnectResp(app, ind.wPLCI, 3), 0);
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490);
    EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();

    // An answer is not possible: the call rings on, also through an UPDATE.
    pCaller = Call(reg, "<sip:0301234567@127.0.0.1>", "", CallEnd::UpdateThenCancel, 500);
    ind = ReadConnectInd(app.Next());
    ASSERT_TRUE(ind.bOk);
    EXPECT_EQ(ConnectResp(app, ind.wPLCI, 0), 0);
    EXPECT_EQ(pCaller->Wait(), 0) << pCaller->Messages();
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490);
    EXPECT_TRUE(bTraced("\n\n==> SIP: Annehmen ist auf diesem Anschluss nicht m\xF6glich"));
}

TEST_F(SipDll, ACallThatReachesTheLineTwiceThroughAForkIsOfferedOnce) {
    RegistrarOptions o;
    o.bForkTwice = true;
    TestRegistrar reg(o);
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg));
    CapiApp& app = *app_;
    auto pCaller = Call(reg, "<sip:0301234567@127.0.0.1>", "", CallEnd::Cancel, 500);
    const line_test::ConnectInd ind = ReadConnectInd(app.Next());
    ASSERT_EQ(ind.strDigits, "0301234567");
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490);
    // sofia answered the second copy "482 Request merged", which the proxy
    // may give the caller as the final answer in place of the 487: only
    // the line's side is checked here.
    pCaller->Wait();
    EXPECT_NE(pCaller->Messages().find("482 Request merged"), std::string::npos);
    EXPECT_TRUE(app.Next(1).empty());
}

TEST_F(SipDll, ASecondCallWhileOneRingsIsOfferedAndEachEndsOnItsOwn) {
    TestRegistrar reg;
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg));
    CapiApp& app = *app_;
    auto pFirst = Call(reg, "<sip:0301111@127.0.0.1>", "", CallEnd::Refused603);
    const line_test::ConnectInd first = ReadConnectInd(app.Next());
    ASSERT_EQ(first.strDigits, "0301111");
    auto pSecond = Call(reg, "<sip:0302222@127.0.0.1>", "", CallEnd::Cancel, 300);
    const line_test::ConnectInd second = ReadConnectInd(app.Next());
    ASSERT_EQ(second.strDigits, "0302222");
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(second.wPLCI) << 16 | 0x3490);
    EXPECT_EQ(pSecond->Wait(), 0) << pSecond->Messages();
    // The first still rings until the program refuses it.
    EXPECT_EQ(ConnectResp(app, first.wPLCI, 1), 0);
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(first.wPLCI) << 16 | 0x3490);
    EXPECT_EQ(pFirst->Wait(), 0) << pFirst->Messages();
}

TEST_F(SipDll, WhileTheProgramDoesNotFetchNewCallsGet480AndOfferedCallsStillEnd) {
    TestRegistrar reg;
    // A registrar that also rings a second telephone, started later.
    const uint16_t wPhone2 = test_port::FreeLoopbackPort();
    RegistrarOptions o;
    o.wForkTo = wPhone2;
    TestRegistrar forking(o);
    ASSERT_TRUE(forking.bReady());
    ASSERT_NO_FATAL_FAILURE(RegisterAndListen(reg));
    CapiApp& app = *app_;

    // A burst of calls, each cancelled soon after it rings, while the
    // program does not fetch: more than its queue and the backlog hold.
    // Once the backlog is full the line offers no new call and answers 480;
    // the calls it offered before still end.
    const int nCalls = 400;
    SippRun burst(CallerScenario("4930123455", "<sip:0301234567@127.0.0.1>", "",
                                 CallEnd::CancelOrUnavailable, 100),
                  // A CANCEL's 200 that comes after the INVITE's 487 finds
                  // the call on its way to its end; on a busy machine that
                  // happens, and it is no fault of the line's.
                  {"127.0.0.1:" + std::to_string(reg.Port()), "-p",
                   std::to_string(test_port::FreeLoopbackPort()), "-r", "400", "-default_behaviors",
                   "all,-abortunexp"},
                  nCalls);
    const int nBurst = burst.Wait();
    const std::string strMessages = burst.Messages();
    ASSERT_EQ(nBurst, 0) << strMessages.substr(strMessages.size() > 4000 ? strMessages.size() - 4000
                                                                         : 0);
    int n480 = 0;
    for (size_t n = strMessages.find("SIP/2.0 480 Temporarily Unavailable"); n != std::string::npos;
         n = strMessages.find("SIP/2.0 480 Temporarily Unavailable", n + 1))
        ++n480;
    EXPECT_GT(n480, 0);
    // A call after the burst is not offered either: its caller gets 480 at
    // once. One trace line tells of the whole run.
    auto pLate = Call(reg, "<sip:0309999@127.0.0.1>", "", CallEnd::Unavailable480);
    EXPECT_EQ(pLate->Wait(), 0) << pLate->Messages();
    EXPECT_TRUE(
        bTraced("\n\n==> SIP: Anruf von 0301234567 nicht angeboten (Programm holt keine "
                "Meldungen ab), 480 gesendet; ebenso an jeden weiteren Anrufer, bis das "
                "Programm wieder abholt"));
    EXPECT_EQ(nTraced("nicht angeboten"), 1);

    // At a registrar that forks, the 480 ends only this telephone's branch:
    // the second telephone rings on until the caller gives up.
    SippRun phone2(sip_test::CancelledPhoneScenario(),
                   {"-p", std::to_string(wPhone2), "127.0.0.1:9"});
    EXPECT_EQ(configure_("port", std::to_string(forking.Port()).c_str()), 0);
    ASSERT_TRUE(WaitRegistered()) << State();
    auto pForked = Call(forking, "<sip:0308888@127.0.0.1>", "", CallEnd::CancelForked, 300);
    EXPECT_EQ(pForked->Wait(), 0) << pForked->Messages();
    EXPECT_EQ(phone2.Wait(), 0) << phone2.Messages();
    EXPECT_TRUE(bTraced("\n\n==> SIP: Anruf von 0308888 nicht angeboten"));
    EXPECT_EQ(configure_("port", std::to_string(reg.Port()).c_str()), 0);
    ASSERT_TRUE(WaitRegistered()) << State();

    // The program fetches: every call offered comes with its end, and with
    // those answered 480 they make the whole burst.
    const int nOffered = nCalls - n480;
    std::map<uint16_t, int> mapCalls;  // by PLCI: 1 offered, 2 ended
    for (int n = 0; n < 2 * nOffered; ++n) {
        const std::vector<uint8_t> a = app.Next();
        const line_test::ConnectInd c = ReadConnectInd(a);
        if (c.bOk) {
            EXPECT_EQ(c.strDigits, "0301234567");
            ASSERT_EQ(mapCalls[c.wPLCI]++, 0) << n;
            continue;
        }
        const uint32_t nEnd = DisconnectInd(a);
        ASSERT_EQ(nEnd & 0xFFFF, 0x3490u) << n << ": " << line_test::Hex(a);
        ASSERT_EQ(mapCalls[uint16_t(nEnd >> 16)]++, 1) << n;
    }
    EXPECT_EQ(mapCalls.size(), size_t(nOffered));
    EXPECT_TRUE(app.Next(0).empty());

    // Fetched, the line offers the next call as usual.
    auto pNext = Call(reg, "<sip:0307777@127.0.0.1>", "", CallEnd::Cancel, 200);
    const line_test::ConnectInd ind = ReadConnectInd(app.Next());
    EXPECT_EQ(ind.strDigits, "0307777");
    EXPECT_EQ(DisconnectInd(app.Next()), uint32_t(ind.wPLCI) << 16 | 0x3490);
    EXPECT_EQ(pNext->Wait(), 0) << pNext->Messages();
    EXPECT_EQ(nTraced("nicht angeboten"), 2);
}

TEST_F(SipDll, TheDialogsTestRegistersOnceAndSaysWhatTheRegistrarAnswered) {
    TestRegistrar reg;
    ASSERT_TRUE(reg.bReady());
    auto probeConfigure = Sym<uint16_t (*)(const char*, const char*)>("RUFWACHT_PROBE_CONFIGURE");
    auto probeStart = Sym<void (*)()>("RUFWACHT_PROBE_START");
    auto probeResult = Sym<uint16_t (*)(char*, uint16_t)>("RUFWACHT_PROBE_RESULT");
    ASSERT_TRUE(probeConfigure && probeStart && probeResult);
    auto probe = [&](const std::string& strPort, const char* pszPassword) {
        EXPECT_EQ(probeConfigure("host", "127.0.0.1"), 0);
        EXPECT_EQ(probeConfigure("port", strPort.c_str()), 0);
        EXPECT_EQ(probeConfigure("user", "rufwacht"), 0);
        EXPECT_EQ(probeConfigure("password", pszPassword), 0);
        EXPECT_EQ(probeConfigure("Thema", "x"), 1);
        probeStart();
        char a[200] = "";
        WaitFor([&] { return probeResult(a, sizeof a) == 1; }, 15);
        return std::string(a);
    };
    const std::string strPort = std::to_string(reg.Port());
    EXPECT_EQ(probe(strPort, "geheim"), "Angemeldet bei 127.0.0.1 als rufwacht");
    // Registered once and ended again.
    EXPECT_TRUE(WaitFor([&] { return reg.Log().find("expires=0") != std::string::npos; }, 5));
    EXPECT_EQ(probe(strPort, "falsch"), "Anmeldung bei 127.0.0.1 abgelehnt (falsches Passwort?)");
    reg.Stop();
    EXPECT_EQ(probe(strPort, "geheim").rfind("Keine Anmeldung bei 127.0.0.1:" + strPort + " (", 0),
              0u);
    // Settings that name no registrar are told at once.
    probeStart();
    char a[200] = "";
    EXPECT_TRUE(WaitFor([&] { return probeResult(a, sizeof a) == 1; }, 5));
    EXPECT_STREQ(a, "Nicht eingerichtet: kein Registrar angegeben");
}

}  // namespace
