// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's link against the scriptable test driver: its LISTEN, the
// offers handed to the main window, the refusal with busy, the repeat
// suppression, the refused LISTEN.
#include "monitor/rufwachttor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "capi/capi_access.h"
#include "capi/capi_message.h"
#include "capi/meldungs_ausgabe.h"
#include "monitor/monitor_einstellungen.h"
#include "testing/driver_world_test_support.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/test_verzeichnis.h"

namespace {

using namespace capi::testing;

// Runs the link against a scripted driver and a fake main window that records what it is told.
// Most tests build the link with Tor, which sends the LISTEN at once, then either queue driver
// messages and let GetAndDisp deliver them, or call AnkommenderRuf directly. Window and clock are
// handed over as lambdas reading pFenster and tJetzt at each call, so a test can change both while
// the link exists. SetUp resets the last number and time, which are program-wide and would
// otherwise carry over between tests. Members are declared in order of dependence: world comes
// before the access and settings that use it.
class RufwachttorTest : public ::testing::Test {
protected:
    void SetUp() override {
        szLetzteNummer[0] = '\0';
        tLetzterAnruf = 0;
    }
    std::unique_ptr<Rufwachttor> Tor() {
        return std::make_unique<Rufwachttor>(
            &access, settings, [this] { return pFenster; }, [this] { return tJetzt; },
            world.services);
    }
    // A CONNECT IND from szNummer (type national ISDN) to EAZ cEAZ.
    static Bytes ConnectInd(const char* szNummer, char cEAZ, uint8_t cSI = 1,
                            uint16_t wNummer = 5) {
        // The length byte counts the type byte 0x21 along with the digits, hence the 1 added.
        Bytes a = {0x02, 0x01, 0x00, cSI, 0x00, uint8_t(cEAZ), uint8_t(std::strlen(szNummer) + 1),
                   0x21};
        a.insert(a.end(), szNummer, szNummer + std::strlen(szNummer));
        return Msg(capi::CMD_CONNECT, capi::SUB_IND, wNummer, a);
    }

    DriverWorld world;
    capi::CAPIAccess access{3, 1, 2, 130, world.services};
    FakeScreenMetrics screen;
    FakeMonitorWindow fenster;
    MonitorWindow* pFenster = &fenster;
    int32_t tJetzt = 1000;
    TestTempDir temp;
    MonitorEinstellungen settings{TestVerzeichnis(temp), screen, world.box};
};

TEST_F(RufwachttorTest, ListensWithTheSettings) {
    settings.wLauschEAZ = 0x0022;
    auto pTor = Tor();
    ASSERT_EQ(TD_PutCount(), 1);
    Bytes a = Sent(0);
    // Eight bytes of header and nine of parameters.
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(ToHex(Bytes(a.begin() + 4, a.begin() + 6)), "05 00");  // LISTEN REQ
    // In order: controller 0, the information mask 0x3F in four bytes, the EAZ mask 0x0022 and the
    // service mask 0x00A2 in two bytes each, low byte first. 0x00A2 has bits 1, 5 and 7 set.
    EXPECT_EQ(ToHex(Bytes(a.begin() + 8, a.end())), "00 3F 00 00 00 22 00 A2 00");
}

TEST_F(RufwachttorTest, OfferGoesToTheWindowAndKeepsRinging) {
    auto pTor = Tor();
    Queue(ConnectInd("04411234", '5'));
    capi::LeitwerkBase::GetAndDisp();
    ASSERT_EQ(fenster.aAnrufe.size(), 1u);
    EXPECT_EQ(fenster.aAnrufe[0].strNummer, "04411234");
    EXPECT_EQ(fenster.aAnrufe[0].strEAZ, "5");
    EXPECT_EQ(fenster.aAnrufe[0].nSI, 1);
    EXPECT_EQ(fenster.nWaitCursorOff, 1);
    EXPECT_EQ(TD_PutCount(), 1);  // unanswered: nothing but the LISTEN was sent
    EXPECT_STREQ(szLetzteNummer, "04411234");
    // The time comes from tJetzt, not from the system's clock.
    EXPECT_EQ(tLetzterAnruf, 1000);
}

TEST_F(RufwachttorTest, CallerToRefuseHearsBusy) {
    auto pTor = Tor();
    // The fake window's answer to AnrufMelden; anything but 0 makes the link reject the call.
    fenster.bAbweisenAntwort = 1;
    Queue(ConnectInd("0891234", 'x', 7, 9));
    capi::LeitwerkBase::GetAndDisp();
    ASSERT_EQ(fenster.aAnrufe.size(), 1u);
    EXPECT_EQ(fenster.aAnrufe[0].strEAZ, "");  // no digit: no EAZ text
    EXPECT_EQ(fenster.aAnrufe[0].nSI, 7);
    ASSERT_EQ(TD_PutCount(), 2);
    EXPECT_EQ(SentKinds(1), "02 03");
    Bytes a = Sent(1);
    // The response repeats message number 9 and the PLCI bytes 02 01 of the offer, followed by the
    // reject value 1.
    EXPECT_EQ(ToHex(Bytes(a.begin() + 6, a.end())), "09 00 02 01 01");  // reject 1
}

TEST_F(RufwachttorTest, WithoutMainWindowTheCallStaysUnanswered) {
    auto pTor = Tor();
    // Taken away only after the link was built, which works because the lambda reads the pointer
    // anew.
    pFenster = nullptr;
    EXPECT_EQ(pTor->AnkommenderRuf(1, 0, '5', "0441", ""), capi::kRufIgnorieren);
    EXPECT_TRUE(fenster.aAnrufe.empty());
    // The offer is left before its number is stored, so it cannot make a later one look like a
    // repeat.
    EXPECT_STREQ(szLetzteNummer, "");
}

// Each case sends a series of offers through one link and counts how many reach the window and how
// often command 152 is posted instead.
TEST_F(RufwachttorTest, RepeatedOffers) {
    struct Angebot {
        const char* szNummer;
        int32_t t;
    };
    struct Fall {
        uint16_t bInitNachAnruf;
        std::vector<Angebot> aAngebote;
        size_t nZeilen;
        size_t nKommandos152;
    };
    // The limit is exclusive: 4 seconds apart is a repeat, 5 is not. Only the last number is
    // remembered, so 0442 in between lets 0441 through again. With bInitNachAnruf at 0 nothing is
    // dropped. Two offers without a number count as the same caller.
    const Fall aFaelle[] = {
        {1, {{"0441", 100}, {"0441", 104}}, 1, 1},
        {1, {{"0441", 100}, {"0441", 105}}, 2, 0},
        {1, {{"0441", 100}, {"0441", 103}, {"0441", 107}}, 1, 2},  // counted from the last offer
        {1, {{"0441", 100}, {"0442", 101}, {"0441", 102}}, 3, 0},
        {1, {{"0441", 100}, {"0441", 99}}, 1, 1},
        {0, {{"0441", 100}, {"0441", 100}, {"0441", 101}}, 3, 0},
        {1, {{"", 100}, {"", 102}}, 1, 1},
    };
    auto pTor = Tor();
    for (const Fall& f : aFaelle) {
        settings.bInitNachAnruf = f.bInitNachAnruf;
        szLetzteNummer[0] = '\0';
        // With the time at 0 the first offer, at 100, is far outside the limit. This matters for
        // the case with empty numbers, where the emptied szLetzteNummer already matches.
        tLetzterAnruf = 0;
        fenster.aAnrufe.clear();
        fenster.aKommandos.clear();
        for (const Angebot& a : f.aAngebote) {
            tJetzt = a.t;
            // Dropped and reported offers return the same value, so only the counts below tell
            // them apart.
            EXPECT_EQ(pTor->AnkommenderRuf(1, 0, '1', a.szNummer, ""), capi::kRufIgnorieren);
        }
        EXPECT_EQ(fenster.aAnrufe.size(), f.nZeilen) << f.aAngebote.size();
        // Compares with a list of nKommandos152 entries, each 152, so any other command would fail
        // as well.
        EXPECT_EQ(fenster.aKommandos, std::vector<uint16_t>(f.nKommandos152, 152));
    }
}

TEST_F(RufwachttorTest, RefusedListenIsReported) {
    // 0x1007 has the longest info text: its message is cut at 300 characters.
    const struct {
        const char* szConf;
        uint16_t wInfo;
        // One case stays within the 300 characters and one exceeds them, so both the whole and the
        // cut message are covered.
        bool bZuLang;
    } aFaelle[] = {{"00 02 32", 0x3202, false}, {"00 07 10", 0x1007, true}};
    auto pTor = Tor();
    for (const auto& f : aFaelle) {
        fenster.aMeldungen.clear();
        fenster.nWiederhergestellt = 0;
        // The info value travels low byte first: 02 32 arrives as 0x3202.
        Queue(Msg(capi::CMD_LISTEN, capi::SUB_CONF, 1, Hex(f.szConf)));
        capi::LeitwerkBase::GetAndDisp();
        char szInfo[120];
        capi::MeldungsAusgabe::InfoText(szInfo, f.wInfo);
        char szCode[8];
        std::snprintf(szCode, sizeof szCode, "%X", unsigned(f.wInfo));
        const std::string strText =
            std::string("Der Rufwacht konnte nicht scharf gemacht werden,\nFehlercode ") + szCode +
            " (" + szInfo +
            "). Vielleicht gibt es Probleme mit einem zweiten, gleichzeitig aktiven "
            "ISDN-Programm. Versuchen Sie \xFC"
            "ber 'Welche EAZ's \xFC"
            "berwachen ?' einige auszuknipsen";
        // Confirms that each case really lies on its side of the limit; otherwise the cut might go
        // untested.
        EXPECT_EQ(strText.size() > 300, f.bZuLang) << szCode;
        ASSERT_EQ(fenster.aMeldungen.size(), 1u) << szCode;
        EXPECT_EQ(fenster.nWiederhergestellt, 1);
        EXPECT_EQ(fenster.aMeldungen[0].first, "Fataler Fehler");
        // substr returns a shorter text whole, so one comparison serves both cases.
        EXPECT_EQ(fenster.aMeldungen[0].second, strText.substr(0, 300)) << szCode;
    }
}

}  // namespace
