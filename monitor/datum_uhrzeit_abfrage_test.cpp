// SPDX-License-Identifier: GPL-3.0-or-later
// The clock query against the scriptable test driver: the order of its
// steps, the registrations it makes and releases, the messages of its two
// links, the texts it shows and the clock lines it leaves; and the reading
// of the date text.
#include "monitor/datum_uhrzeit_abfrage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capi/capi_access.h"
#include "capi/capi_message.h"
#include "monitor/abfrage_fertig.h"
#include "monitor/isdn_empfangen.h"
#include "monitor/isdn_senden.h"
#include "monitor/monitor_einstellungen.h"
#include "testing/driver_world_test_support.h"
#include "testing/fake_abfrage_fenster.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/fake_system_clock.h"
#include "testing/test_verzeichnis.h"

namespace {

using namespace capi::testing;

// Application ids the driver gives the answering and the dialling link.
constexpr uint16_t kEmpfangen = 5;
constexpr uint16_t kSenden = 6;

// The date element (0x0603) for PLCI 0x0102.
Bytes DatumInd(const std::string& strText, uint16_t wNummer = 3, uint16_t wApplId = kEmpfangen) {
    Bytes a = {0x02, 0x01, 0x03, 0x06, uint8_t(strText.size())};
    for (char c : strText) a.push_back(uint8_t(c));
    return Msg(capi::CMD_INFO, capi::SUB_IND, wNummer, a, wApplId);
}

// A data call (SI 7) from 12345 to EAZ 5 on PLCI 0x0102.
Bytes ConnectInd() {
    return Msg(capi::CMD_CONNECT, capi::SUB_IND, 2, Hex("02 01 00 07 00 35 06 21 31 32 33 34 35"),
               kEmpfangen);
}

// The messages sent by one application from i on, as hex.
std::vector<std::string> SentBy(uint16_t wApplId, int nFrom = 0) {
    std::vector<std::string> a;
    for (int i = nFrom; i < TD_PutCount(); ++i)
        if (TD_PutApplId(i) == wApplId) a.push_back(SentHex(i));
    return a;
}

std::vector<uint16_t> Released(int nFrom = 0) {
    std::vector<uint16_t> a;
    for (int i = nFrom; i < TD_ReleaseCount(); ++i) a.push_back(TD_ReleasedId(i));
    return a;
}

// The ids 0 to 32, as ResetCAPI releases them.
std::vector<uint16_t> AlleIds() {
    std::vector<uint16_t> a;
    for (uint16_t w = 0; w <= 32; ++w) a.push_back(w);
    return a;
}

class DatumUhrzeitAbfrageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("RUFWACHT_QUERY_SECONDS");
        settings.wLauschEAZ = 0x0024;
        // The running monitor: its registration (id 1) and its link.
        pAccess = new capi::CAPIAccess(3, 1, 2, 130, world.services);
        ASSERT_EQ(pAccess->wApplId, 1);
        pLink = new Rufwachttor(
            pAccess, settings, [this] { return &fenster; }, {}, world.services);
        bAbfrageFertig = 1;  // left over from an earlier query
    }
    // The ids of the query's registrations: the answering end, the
    // dialling end (with an own number) and the monitor's new one.
    static void IdsVorgeben(bool bMitSenden) {
        TD_QueueRegisterResult(kEmpfangen);
        if (bMitSenden) TD_QueueRegisterResult(kSenden);
        TD_QueueRegisterResult(9);
    }
    void TearDown() override {
        delete pLink;
        delete pAccess;
    }

    int Abfragen(const char* szNummer) {
        DatumUhrzeitAbfrage abfrage(
            dialog, settings, [this] { return &fenster; }, world.box, clock, world.services, fZeit);
        return abfrage.Abfragen(szNummer, pAccess, pLink);
    }

    // The monitor listens again on a fresh registration (3, 1, 2, 130) with
    // the settings' EAZ mask.
    void MonitorLauschtWieder() {
        ASSERT_NE(pAccess, nullptr);
        EXPECT_EQ(pAccess->wApplId, 9);
        EXPECT_EQ(pAccess->bValid, 1);
        void* pBuffer;
        uint16_t n[4];
        TD_LastRegister(&pBuffer, &n[0], &n[1], &n[2], &n[3]);
        EXPECT_EQ(std::vector<uint16_t>(n, n + 4), (std::vector<uint16_t>{3, 1, 2, 130}));
        ASSERT_NE(pLink, nullptr);
        EXPECT_EQ(pLink->pCAPIAccess, pAccess);
        EXPECT_EQ(pLink->pFMeld, nullptr);
        EXPECT_EQ(SentBy(9),
                  (std::vector<std::string>{"11 00 09 00 05 00 00 00 00 3F 00 00 00 24 00 A2 00"}));
    }

    DriverWorld world;
    FakeScreenMetrics screen;
    TestTempDir temp;
    MonitorEinstellungen settings{TestVerzeichnis(temp), screen, world.box};
    FakeMonitorWindow fenster;
    FakeAbfrageFenster dialog;
    FakeSystemClock clock;
    ZeitQuelle fZeit;
    capi::CAPIAccess* pAccess = nullptr;
    Rufwachttor* pLink = nullptr;
};

TEST_F(DatumUhrzeitAbfrageTest, CallToItselfSetsTheClock) {
    IdsVorgeben(true);
    dialog.fBeiWaitCursorOn = [&] {
        // Both temporary registrations exist, each with 3, 1, 2, 2048; the
        // monitor's is gone.
        EXPECT_EQ(pLink, nullptr);
        EXPECT_EQ(pAccess, nullptr);
        EXPECT_EQ(TD_RegisterCalls(), 3);
        void* pBuffer;
        uint16_t n[4];
        TD_LastRegister(&pBuffer, &n[0], &n[1], &n[2], &n[3]);
        EXPECT_EQ(std::vector<uint16_t>(n, n + 4), (std::vector<uint16_t>{3, 1, 2, 2048}));
        EXPECT_EQ(bAbfrageFertig, 0);
        Queue(Msg(capi::CMD_LISTEN, capi::SUB_CONF, 0, Hex("00 00 00"), kEmpfangen), kEmpfangen);
        Queue(ConnectInd(), kEmpfangen);
        Queue(DatumInd("07.05.95-14:23"), kEmpfangen);
        Queue(Msg(capi::CMD_DISCONNECT, capi::SUB_IND, 4, Hex("02 01 00 00"), kEmpfangen),
              kEmpfangen);
        // Never fetched: the query ends with the first clearing.
        Queue(Msg(capi::CMD_CONNECT, capi::SUB_CONF, 0, Hex("01 01 00 00"), kSenden), kSenden);
        Queue(Msg(capi::CMD_CONNECT, capi::SUB_CONF, 0, Hex("01 01 00 00"), kSenden), kSenden);
        Queue(Msg(capi::CMD_CONNECT, capi::SUB_CONF, 0, Hex("01 01 00 00"), kSenden), kSenden);
        Queue(Msg(capi::CMD_CONNECT, capi::SUB_CONF, 0, Hex("01 01 00 00"), kSenden), kSenden);
    };
    EXPECT_EQ(Abfragen("12345"), 1);

    EXPECT_EQ(dialog.aSchritte,
              (std::vector<std::string>{"Neuzeichnen", "WaitCursorOn", "WaitCursorOff"}));
    EXPECT_EQ(clock.aLines, (std::vector<std::string>{"time 14:23:00.00", "date 1995-05-07"}));
    ASSERT_EQ(world.box.aShown.size(), 1u);
    EXPECT_EQ(world.box.aShown[0].strText,
              "Die Uhr Ihres Rechners wurde auf den 07.05.95-14:23 gesetzt.");
    EXPECT_EQ(world.box.aShown[0].strCaption, "Neues Datum, neue Uhrzeit eingestellt");
    EXPECT_EQ(world.box.aShown[0].wStyle, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(world.box.aShown[0].hWndOwner, &dialog);

    // The answering end listens for SI 1 and 7 with every element and, once
    // the date is there, clears with cause 0x8A; the dialling end calls the
    // own number as a data call asking for the default elements (0x3D).
    EXPECT_EQ(SentBy(kEmpfangen), (std::vector<std::string>{
                                      "11 00 05 00 05 00 00 00 00 3F 00 00 00 24 00 82 00",
                                      "13 00 05 00 40 00 01 00 02 01 01 07 00 08 03 01 08 02 00",
                                      "0A 00 05 00 07 03 03 00 02 01",
                                      "0B 00 05 00 04 00 02 00 02 01 8A",
                                      "0A 00 05 00 04 03 04 00 02 01",
                                  }));
    EXPECT_EQ(SentBy(kSenden),
              (std::vector<std::string>{
                  "18 00 06 00 02 00 00 00 00 83 3D 00 00 00 07 00 30 06 81 31 32 33 34 35"}));

    // The monitor's id went with all others (ResetCAPI), then its own
    // release; the links released theirs; no second ResetCAPI.
    std::vector<uint16_t> aErwartet = AlleIds();
    aErwartet.insert(aErwartet.end(), {1, kEmpfangen, kSenden});
    EXPECT_EQ(Released(), aErwartet);
    MonitorLauschtWieder();
}

TEST_F(DatumUhrzeitAbfrageTest, WithoutNumberFirstTheHintThenOnlyTheAnswer) {
    // The time runs only from the hourglass on, after the hint was closed.
    int nZeitGelesen = 0;
    fZeit = [&] { return int32_t(1000 + nZeitGelesen++); };
    dialog.fBeiWaitCursorOn = [&] {
        EXPECT_EQ(nZeitGelesen, 0);
        EXPECT_EQ(TD_RegisterCalls(), 2);  // the monitor's and the answering end's
        Queue(ConnectInd(), kEmpfangen);
        Queue(DatumInd("07.05.95-14:2"), kEmpfangen);
        Queue(Msg(capi::CMD_DISCONNECT, capi::SUB_IND, 4, Hex("02 01 00 00"), kEmpfangen),
              kEmpfangen);
    };
    IdsVorgeben(false);

    EXPECT_EQ(Abfragen(""), 0);
    EXPECT_EQ(dialog.aSchritte, (std::vector<std::string>{"Meldung Meldung", "Neuzeichnen",
                                                          "WaitCursorOn", "WaitCursorOff"}));
    EXPECT_EQ(dialog.strMeldungText,
              "\nWird die Rufnummer nicht angegeben, m\xFCssen Sie es einfach bei der Karte "
              "'klingeln lassen'.\nAbbruch erfolgt automatisch nach 15 Sekunden\n\n"
              "*** Bitte zuerst hier OK dr\xFC"
              "cken ***");
    // The offered call is answered: the B-channel set-up begins.
    std::vector<std::string> aEmpfangen = SentBy(kEmpfangen);
    ASSERT_GE(aEmpfangen.size(), 2u);
    EXPECT_EQ(aEmpfangen[1].substr(12, 5), "40 00");
    EXPECT_EQ(TD_RegisterCalls(), 3);
    // A 13-character text: the error, the clock untouched.
    EXPECT_TRUE(clock.aLines.empty());
    ASSERT_EQ(world.box.aShown.size(), 1u);
    EXPECT_EQ(world.box.aShown[0].strText,
              "ISDN-Verbindungsaufbau fehlgeschlagen.\nBitte \xFC"
              "berpr\xFC"
              "fen Sie Ihre Rufnummern-Angabe !");
    EXPECT_EQ(world.box.aShown[0].strCaption, "Fehler");
    EXPECT_EQ(world.box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
    MonitorLauschtWieder();
}

TEST_F(DatumUhrzeitAbfrageTest, RefusedClockShowsTheReasonAndKeepsTheDialogOpen) {
    // The date text carries a '%': it is shown as received, never read as a
    // format.
    clock.refusal = ClockResult::Refused(ClockResult::ServiceRefused,
                                         "org.freedesktop.timedate1.AutomaticTimeSyncEnabled");
    IdsVorgeben(false);
    dialog.fBeiWaitCursorOn = [&] {
        Queue(ConnectInd(), kEmpfangen);
        Queue(DatumInd("20.12.26%11:50"), kEmpfangen);
        Queue(Msg(capi::CMD_DISCONNECT, capi::SUB_IND, 4, Hex("02 01 00 00"), kEmpfangen),
              kEmpfangen);
    };
    EXPECT_EQ(Abfragen(""), 0);
    EXPECT_TRUE(clock.aLines.empty());
    ASSERT_EQ(world.box.aShown.size(), 1u);
    EXPECT_EQ(world.box.aShown[0].strText,
              "Die Uhr Ihres Rechners konnte nicht auf den 20.12.26%11:50 gestellt werden:\n"
              "der Zeitdienst lehnt ab (org.freedesktop.timedate1.AutomaticTimeSyncEnabled)");
    EXPECT_EQ(world.box.aShown[0].strCaption, "Fehler");
    EXPECT_EQ(world.box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(world.box.aShown[0].hWndOwner, &dialog);
    MonitorLauschtWieder();
}

TEST_F(DatumUhrzeitAbfrageTest, ExpiredDeadlineReleasesEveryId) {
    // Every look at the clock takes a second: the query of 3 seconds polls
    // twice and runs out.
    ::setenv("RUFWACHT_QUERY_SECONDS", "3", 1);
    int32_t tJetzt = 1000;
    int nPolls = 0;
    fZeit = [&] { return tJetzt++; };
    IdsVorgeben(true);
    dialog.fBeiWaitCursorOn = [&] { nPolls = TD_GetMessageCalls(); };
    EXPECT_EQ(Abfragen("12345"), 0);
    EXPECT_EQ(TD_GetMessageCalls() - nPolls, 4);  // two polls of two registrations

    std::vector<uint16_t> aErwartet = AlleIds();
    aErwartet.insert(aErwartet.end(), {1, kEmpfangen, kSenden});
    std::vector<uint16_t> aZweites = AlleIds();
    aErwartet.insert(aErwartet.end(), aZweites.begin(), aZweites.end());
    EXPECT_EQ(Released(), aErwartet);
    ASSERT_EQ(world.box.aShown.size(), 1u);
    EXPECT_EQ(world.box.aShown[0].strCaption, "Fehler");
    EXPECT_TRUE(clock.aLines.empty());
    MonitorLauschtWieder();
}

TEST_F(DatumUhrzeitAbfrageTest, DataBlockBeforeTheDateEndsTheQuery) {
    IdsVorgeben(true);
    dialog.fBeiWaitCursorOn = [&] {
        Queue(ConnectInd(), kEmpfangen);
        Queue(Msg(capi::CMD_SELECT_B2_PROTOCOL, capi::SUB_CONF, 1, Hex("02 01 00 00"), kEmpfangen),
              kEmpfangen);
        Queue(Msg(capi::CMD_SELECT_B3_PROTOCOL, capi::SUB_CONF, 2, Hex("02 01 00 00"), kEmpfangen),
              kEmpfangen);
        Queue(Msg(capi::CMD_LISTEN_B3, capi::SUB_CONF, 3, Hex("02 01 00 00"), kEmpfangen),
              kEmpfangen);
        Queue(Msg(capi::CMD_CONNECT_ACTIVE, capi::SUB_IND, 6, Hex("02 01 00"), kEmpfangen),
              kEmpfangen);
        Queue(Msg(capi::CMD_CONNECT_B3, capi::SUB_IND, 7, Hex("01 02 02 01 00"), kEmpfangen),
              kEmpfangen);
        Queue(Msg(capi::CMD_CONNECT_B3_ACTIVE, capi::SUB_IND, 8, Hex("01 02 00"), kEmpfangen),
              kEmpfangen);
        Queue(Msg(capi::CMD_DATA_B3, capi::SUB_IND, 9, Hex("01 02 0C 00 00 00 00 00 00 00 00"),
                  kEmpfangen),
              kEmpfangen, Bytes{'H', 'a', 'l', 'l', 'o', ' ', 'H', 'i', 'e', 'r', '!', 0});
        Queue(DatumInd("07.05.95-14:23", 10), kEmpfangen);
    };
    EXPECT_EQ(Abfragen("12345"), 0);
    EXPECT_EQ(TD_QueuedCount(), 1);  // the date element came too late
    EXPECT_TRUE(clock.aLines.empty());
    ASSERT_EQ(world.box.aShown.size(), 1u);
    EXPECT_EQ(world.box.aShown[0].strCaption, "Fehler");
    // The block was answered; the answering end, going away with its B3
    // connection, cleared it.
    std::vector<std::string> aEmpfangen = SentBy(kEmpfangen);
    ASSERT_GE(aEmpfangen.size(), 2u);
    EXPECT_EQ(aEmpfangen[aEmpfangen.size() - 2], "0B 00 05 00 86 03 09 00 01 02 00");
    EXPECT_EQ(aEmpfangen.back().substr(12, 5), "84 00");
    MonitorLauschtWieder();
}

// The dialling end on an active B3 connection: its greeting, then the B3
// clearing and, when that is confirmed by the line, the call's with cause 0.
TEST(ISDNSendenTest, GreetsAndHangsUp) {
    DriverWorld world;
    ISDNSenden senden(world.services);
    ASSERT_EQ(senden.bAccessValid, 1);
    ASSERT_EQ(senden.ConnectRequest("12345", 7, 0, 0, 0xFFFFFFFF), 1);
    for (const Bytes& a :
         {Msg(0x02, 0x01, 0, Hex("01 01 00 00")), Msg(0x03, 0x02, 1, Hex("01 01 00")),
          Msg(0x40, 0x01, 1, Hex("01 01 00 00")), Msg(0x80, 0x01, 2, Hex("01 01 00 00")),
          Msg(0x82, 0x01, 3, Hex("01 01 01 03 00 00")), Msg(0x83, 0x02, 2, Hex("01 03 00"))}) {
        Queue(a);
        capi::LeitwerkBase::GetAndDisp();
    }
    EXPECT_EQ(SentKinds(), "02 00, 03 03, 40 00, 80 00, 82 00, 83 03, 86 00, 84 00");
    uint8_t ab[16];
    ASSERT_EQ(TD_GetPutData(6, ab, sizeof ab), 12);
    EXPECT_STREQ(reinterpret_cast<char*>(ab), "Hallo Hier!");
    EXPECT_EQ(SentHex(7), "0B 00 01 00 84 00 05 00 01 03 00");

    bAbfrageFertig = 0;
    int nVorher = TD_PutCount();
    Queue(Msg(0x84, 0x02, 3, Hex("01 03 00 00")));
    capi::LeitwerkBase::GetAndDisp();
    EXPECT_EQ(SentKinds(nVorher), "84 03, 04 00");
    EXPECT_EQ(Sent(TD_PutCount() - 1).back(), 0);  // cause 0
    EXPECT_EQ(bAbfrageFertig, 0);
    Queue(Msg(0x04, 0x02, 4, Hex("01 01 00 00")));
    capi::LeitwerkBase::GetAndDisp();
    EXPECT_EQ(bAbfrageFertig, 1);
}

// The answering end keeps at most 39 characters of the date element.
TEST(ISDNEmpfangenTest, DateAtMost39Characters) {
    DriverWorld world;
    ISDNEmpfangen empfangen(world.services);
    EXPECT_STREQ(empfangen.szDatumUhrzeit, "");
    Queue(Msg(capi::CMD_CONNECT, capi::SUB_IND, 2, Hex("02 01 00 07 00 35 01 21")));
    capi::LeitwerkBase::GetAndDisp();
    Queue(DatumInd(std::string(45, '7'), 3, 1));
    capi::LeitwerkBase::GetAndDisp();
    EXPECT_EQ(std::string(empfangen.szDatumUhrzeit), std::string(39, '7'));
    EXPECT_EQ(SentHex(TD_PutCount() - 1), "0B 00 01 00 04 00 01 00 02 01 8A");
}

TEST(UhrStellenTest, FieldsSeparatorsAndCentury) {
    struct Fall {
        const char* szDatum;
        ClockResult::Reason eReason;
        std::vector<std::string> aLines;
    };
    const auto Gestellt = [&](const char* szDatum, const char* szTime, const char* szDate) {
        return Fall{szDatum, ClockResult::Set, {szTime, szDate}};
    };
    const auto Nichts = [](const char* szDatum) {
        return Fall{szDatum, ClockResult::NoSuchDate, {}};
    };
    const auto KeineZeit = [](const char* szDatum) {
        return Fall{szDatum, ClockResult::NoSuchTime, {}};
    };
    const Fall aFaelle[] = {
        Gestellt("07.05.95-14:23", "time 14:23:00.00", "date 1995-05-07"),
        Gestellt("07/05/95 14:23", "time 14:23:00.00", "date 1995-05-07"),
        Gestellt("07x05x95\xFF"
                 "14\n23",
                 "time 14:23:00.00", "date 1995-05-07"),
        // 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
        Gestellt("20.12.26-11:50", "time 11:50:00.00", "date 2026-12-20"),
        Gestellt("01.01.00-00:00", "time 00:00:00.00", "date 2000-01-01"),
        Gestellt("31.12.79-23:59", "time 23:59:00.00", "date 2079-12-31"),
        Gestellt("01.01.80-00:00", "time 00:00:00.00", "date 1980-01-01"),
        Gestellt("31.12.99-23:59", "time 23:59:00.00", "date 1999-12-31"),
        Gestellt("29.02.00-12:00", "time 12:00:00.00", "date 2000-02-29"),
        // Leading blanks are read.
        Gestellt(" 7. 5.95- 4:03", "time 04:03:00.00", "date 1995-05-07"),
        // A field that does not exist sets neither date nor time, and no
        // field is moved into another date.
        Nichts("31.02.26-14:23"),
        Nichts("29.02.25-14:23"),
        KeineZeit("07.05.95-25:23"),
        KeineZeit("07.05.95-14:61"),
        KeineZeit("07.05.95-25:61"),
        // Neither exists: the date is named.
        Nichts("31.02.26-25:61"),
        Nichts("07.-5.95-14:23"),
        Nichts("07.05.-5-14:23"),
        Nichts("ab.cd.ef-gh:ij"),
        // Only 14 characters are a date text.
        Nichts("07.05.95-14:2"),
        Nichts("07.05.95-14:233"),
        Nichts(""),
    };
    for (const Fall& f : aFaelle) {
        FakeSystemClock clock;
        EXPECT_EQ(DatumUhrzeitAbfrage::UhrStellen(f.szDatum, clock).eReason, f.eReason)
            << f.szDatum;
        EXPECT_EQ(clock.aLines, f.aLines) << f.szDatum;
    }
}

TEST(UhrStellenTest, ReasonsInWords) {
    struct Fall {
        ClockResult result;
        const char* szText;
    };
    const Fall aFaelle[] = {
        {ClockResult::Refused(ClockResult::NoPermission), "keine Berechtigung"},
        {ClockResult::Refused(ClockResult::ServiceRefused,
                              "org.freedesktop.timedate1.AutomaticTimeSyncEnabled"),
         "der Zeitdienst lehnt ab (org.freedesktop.timedate1.AutomaticTimeSyncEnabled)"},
        {ClockResult::Refused(ClockResult::NoService), "kein Zeitdienst erreichbar"},
        {ClockResult::Refused(ClockResult::NoAnswer),
         "der Zeitdienst antwortet nicht innerhalb von 30 Sekunden"},
        {ClockResult::Refused(ClockResult::NoSuchDate), "dieses Datum gibt es nicht"},
        {ClockResult::Refused(ClockResult::NoSuchTime), "diese Uhrzeit gibt es nicht"},
        {ClockResult::Refused(ClockResult::FileNotWritable, "/tmp/x/clock"),
         "die Datei /tmp/x/clock kann nicht geschrieben werden"},
    };
    for (const Fall& f : aFaelle) EXPECT_EQ(DatumUhrzeitAbfrage::GrundText(f.result), f.szText);
}

TEST(UhrStellenTest, DeadlineFromTheEnvironment) {
    struct Fall {
        const char* szWert;
        int32_t nSekunden;
    };
    for (const Fall& f : {Fall{nullptr, 15}, Fall{"3", 3}, Fall{"15", 15}, Fall{"0", 15},
                          Fall{"16", 15}, Fall{"-2", 15}, Fall{"2x", 15}, Fall{"", 15}}) {
        if (f.szWert)
            ::setenv("RUFWACHT_QUERY_SECONDS", f.szWert, 1);
        else
            ::unsetenv("RUFWACHT_QUERY_SECONDS");
        EXPECT_EQ(DatumUhrzeitAbfrage::FristSekunden(), f.nSekunden) << (f.szWert ? f.szWert : "-");
    }
    ::unsetenv("RUFWACHT_QUERY_SECONDS");
}

}  // namespace
