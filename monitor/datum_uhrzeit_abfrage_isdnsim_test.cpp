// SPDX-License-Identifier: GPL-3.0-or-later
// The clock query on the simulated line: the real driver library CAPI.DLL,
// loaded by the binding, against an isdnsim exchange in the test's world.
// The self-call to the line's own number, a call from outside answered
// when no number is given, the two year digits of both centuries, a date
// text of the wrong length, a date that does not exist, a clock that
// refuses, and a query that runs out of time; afterwards the monitor
// listens again. The clock is the clock file of the test's world.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "capi/capi_access.h"
#include "capi/capi_services.h"
#include "monitor/abfrage_fertig.h"
#include "monitor/datum_uhrzeit_abfrage.h"
#include "monitor/monitor_einstellungen.h"
#include "platform/api/file_system_clock.h"
#include "platform/api/posix_library_loader.h"
#include "platform/api/posix_low_arena.h"
#include "testing/fake_abfrage_fenster.h"
#include "testing/fake_message_box.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/test_datei.h"
#include "testing/test_exchange.h"
#include "testing/test_verzeichnis.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ClockFile() {
    const char* psz = std::getenv("RUFWACHT_CLOCK_FILE");
    return psz ? psz : "clock";
}

std::string Status() {
    return TestExchange::Ausgabe({"status"});
}

// The status lines of the registrations ("appl ...").
std::vector<std::string> Registrierungen() {
    std::vector<std::string> a;
    std::istringstream s(Status());
    std::string strZeile;
    while (std::getline(s, strZeile))
        if (strZeile.compare(0, 5, "appl ") == 0) a.push_back(strZeile);
    return a;
}

class DatumUhrzeitAbfrageOnTheLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
        ::unsetenv("RUFWACHT_QUERY_SECONDS");
        std::remove(ClockFile().c_str());
        exchange = std::make_unique<TestExchange>();
        ASSERT_TRUE(exchange->Bereit());
        services.pMessageBox = &box;
        services.pLoader = &loader;
        services.pDosMemory = &dos;
        services.pMemory = &mem;
        // The running monitor.
        pAccess = new capi::CAPIAccess(3, 1, 2, 130, services);
        ASSERT_EQ(pAccess->bValid, 1);
        pLink = new Rufwachttor(
            pAccess, settings, [this] { return &fenster; }, {}, services);
    }
    void TearDown() override {
        delete pLink;
        delete pAccess;
    }

    int Abfragen(const char* szNummer) { return Abfragen(szNummer, clock); }
    int Abfragen(const char* szNummer, SystemClock& rClock) {
        DatumUhrzeitAbfrage abfrage(
            dialog, settings, [this] { return &fenster; }, box, rClock, services);
        return abfrage.Abfragen(szNummer, pAccess, pLink);
    }

    // The monitor is back: one registration of the line, with a queue of
    // three, listening for its services on the settings' EAZs; a call from
    // outside reaches the main window and is left ringing.
    void MonitorLauschtWieder() {
        ASSERT_NE(pLink, nullptr);
        ASSERT_NE(pAccess, nullptr);
        EXPECT_EQ(pAccess->bValid, 1);
        EXPECT_EQ(pAccess->nAnzahlB3Data, 2);
        EXPECT_EQ(pAccess->nMaxLenB3Data, 130);
        std::vector<std::string> aAppl = Registrierungen();
        ASSERT_EQ(aAppl.size(), 1u) << Status();
        const std::string strAppl = "appl " + std::to_string(pAccess->wApplId) + " CAPI 1.1 ";
        EXPECT_EQ(aAppl[0].compare(0, strAppl.size(), strAppl), 0) << aAppl[0];
        EXPECT_NE(aAppl[0].find(" of 3 "), std::string::npos) << aAppl[0];
        EXPECT_NE(aAppl[0].find("listen info 0x0000003f eaz 0x03ff si 0x00a2"), std::string::npos)
            << aAppl[0];

        size_t nVorher = fenster.aAnrufe.size();
        TestProcess call(TestExchange::Befehl({"call", "0401234", "--eaz", "5", "--ring", "1"}));
        auto tEnde = Clock::now() + std::chrono::seconds(20);
        while (!call.Fertig() && Clock::now() < tEnde) {
            capi::LeitwerkBase::GetAndDisp();
            std::this_thread::yield();
        }
        EXPECT_EQ(call.Ausgabe(), "unanswered\n");
        ASSERT_EQ(fenster.aAnrufe.size(), nVorher + 1);
        EXPECT_EQ(fenster.aAnrufe.back().strNummer, "0401234");
    }

    std::unique_ptr<TestExchange> exchange;
    FakeMessageBox box;
    PosixLibraryLoader loader{TestBinDir(), ""};
    PosixLowArena dos{1024 * 1024};
    PosixLowArena mem{16 * 1024 * 1024};
    capi::CAPIServices services;
    FakeScreenMetrics screen;
    TestTempDir temp;
    MonitorEinstellungen settings{TestVerzeichnis(temp), screen, box};
    FakeMonitorWindow fenster;
    FakeAbfrageFenster dialog;
    FileSystemClock clock{ClockFile()};
    capi::CAPIAccess* pAccess = nullptr;
    Rufwachttor* pLink = nullptr;
};

TEST_F(DatumUhrzeitAbfrageOnTheLineTest, CallToItselfSetsTheClock) {
    struct Fall {
        const char* szDatum;  // what the network sends
        const char* szUhr;    // the clock file afterwards
    };
    const Fall aFaelle[] = {
        {"07.05.95-14:23", "time 14:23:00.00\ndate 1995-05-07\n"},
        {"07/05/95 14:23", "time 14:23:00.00\ndate 1995-05-07\n"},
        // Two year digits: 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
        {"20.12.26-11:50", "time 11:50:00.00\ndate 2026-12-20\n"},
        {"01.01.00-00:00", "time 00:00:00.00\ndate 2000-01-01\n"},
        {"31.12.79-23:59", "time 23:59:00.00\ndate 2079-12-31\n"},
        {"01.01.80-00:01", "time 00:01:00.00\ndate 1980-01-01\n"},
        {"31-12-99_23.59", "time 23:59:00.00\ndate 1999-12-31\n"},
    };
    for (const Fall& f : aFaelle) {
        SCOPED_TRACE(f.szDatum);
        std::remove(ClockFile().c_str());
        box.aShown.clear();
        ASSERT_EQ(TestExchange::Lauf({"date", f.szDatum}), 0);
        std::vector<std::string> aWaehrend;
        dialog.fBeiWaitCursorOn = [&] { aWaehrend = Registrierungen(); };

        EXPECT_EQ(Abfragen("12345"), 1);
        // During the query the two links' registrations, and not the
        // monitor's.
        ASSERT_EQ(aWaehrend.size(), 2u) << Status();
        for (const std::string& s : aWaehrend) EXPECT_NE(s.find(" of 3 "), std::string::npos) << s;
        EXPECT_EQ(ReadTestFile(ClockFile()), f.szUhr);
        ASSERT_EQ(box.aShown.size(), 1u);
        EXPECT_EQ(box.aShown[0].strText,
                  std::string("Die Uhr Ihres Rechners wurde auf den ") + f.szDatum + " gesetzt.");
        EXPECT_EQ(box.aShown[0].strCaption, "Neues Datum, neue Uhrzeit eingestellt");
        EXPECT_EQ(box.aShown[0].wStyle, MB_OK | MB_ICONINFORMATION);
        // Both calls are gone once the query is over.
        EXPECT_EQ(Status().find("call "), std::string::npos) << Status();
    }
    MonitorLauschtWieder();
}

TEST_F(DatumUhrzeitAbfrageOnTheLineTest, WithoutNumberACallFromOutsideIsAnswered) {
    ASSERT_EQ(TestExchange::Lauf({"date", "01.02.98-03:04"}), 0);
    std::unique_ptr<TestProcess> call;
    dialog.fBeiWaitCursorOn = [&] {
        call = std::make_unique<TestProcess>(
            TestExchange::Befehl({"call", "0301234567", "--si", "7", "--eaz", "5"}));
    };
    EXPECT_EQ(Abfragen(""), 1);
    EXPECT_EQ(dialog.aSchritte, (std::vector<std::string>{"Meldung Meldung", "Neuzeichnen",
                                                          "WaitCursorOn", "WaitCursorOff"}));
    ASSERT_TRUE(call);
    call->Warten();
    EXPECT_EQ(call->Ausgabe(), "answered\n");
    EXPECT_EQ(ReadTestFile(ClockFile()), "time 03:04:00.00\ndate 1998-02-01\n");
    ASSERT_EQ(box.aShown.size(), 1u);
    EXPECT_EQ(box.aShown[0].strText,
              "Die Uhr Ihres Rechners wurde auf den 01.02.98-03:04 gesetzt.");
    EXPECT_TRUE(fenster.aAnrufe.empty());  // the monitor was not listening
    MonitorLauschtWieder();
}

TEST_F(DatumUhrzeitAbfrageOnTheLineTest, DateWith13CharactersIsAnError) {
    ASSERT_EQ(TestExchange::Lauf({"date", "07.05.95-14:2"}), 0);
    EXPECT_EQ(Abfragen("12345"), 0);
    EXPECT_EQ(ReadTestFile(ClockFile()), "");
    ASSERT_EQ(box.aShown.size(), 1u);
    EXPECT_EQ(box.aShown[0].strText,
              "ISDN-Verbindungsaufbau fehlgeschlagen.\nBitte \xFC"
              "berpr\xFC"
              "fen Sie Ihre Rufnummern-Angabe !");
    EXPECT_EQ(box.aShown[0].strCaption, "Fehler");
    EXPECT_EQ(box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
    MonitorLauschtWieder();
}

// The clock refuses: a clock file in a folder that does not exist stands in
// for a clock the program may not set. The reason is shown instead of the
// success, and the query reports failure so that the dialog stays open.
TEST_F(DatumUhrzeitAbfrageOnTheLineTest, RefusedClockReportsTheReason) {
    ASSERT_EQ(TestExchange::Lauf({"date", "20.12.26-11:50"}), 0);
    const std::string strDatei = (temp.Path() / "fehlt" / "clock").string();
    FileSystemClock verweigert{strDatei};
    EXPECT_EQ(Abfragen("12345", verweigert), 0);
    ASSERT_EQ(box.aShown.size(), 1u);
    EXPECT_EQ(box.aShown[0].strText,
              "Die Uhr Ihres Rechners konnte nicht auf den 20.12.26-11:50 gestellt werden:\n"
              "die Datei " +
                  strDatei + " kann nicht geschrieben werden");
    EXPECT_EQ(box.aShown[0].strCaption, "Fehler");
    EXPECT_EQ(box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
    MonitorLauschtWieder();
}

// A date or a time that does not exist sets neither the date nor the time,
// and the message names which of them does not exist.
TEST_F(DatumUhrzeitAbfrageOnTheLineTest, DateOrTimeThatDoesNotExistSetsNothing) {
    struct Fall {
        const char* szDatum;
        const char* szGrund;
    };
    for (const Fall& f : {Fall{"31.02.26-11:50", "dieses Datum gibt es nicht"},
                          Fall{"20.12.26-25:61", "diese Uhrzeit gibt es nicht"}}) {
        box.aShown.clear();
        ASSERT_EQ(TestExchange::Lauf({"date", f.szDatum}), 0);
        EXPECT_EQ(Abfragen("12345"), 0);
        EXPECT_EQ(ReadTestFile(ClockFile()), "");
        ASSERT_EQ(box.aShown.size(), 1u);
        EXPECT_EQ(box.aShown[0].strText,
                  std::string("Die Uhr Ihres Rechners konnte nicht auf den ") + f.szDatum +
                      " gestellt werden:\n" + f.szGrund);
        EXPECT_EQ(box.aShown[0].strCaption, "Fehler");
        EXPECT_EQ(box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
        MonitorLauschtWieder();
    }
}

// A network whose date element is empty: the B3 connection comes up, the
// dialling end's greeting reaches the answering end and ends the query
// before its time (the end flag is set) with the error.
TEST_F(DatumUhrzeitAbfrageOnTheLineTest, GreetingWithoutDateEndsTheQueryWithAnError) {
    ASSERT_EQ(TestExchange::Lauf({"date", ""}), 0);
    EXPECT_EQ(Abfragen("12345"), 0);
    EXPECT_EQ(bAbfrageFertig, 1);
    EXPECT_EQ(ReadTestFile(ClockFile()), "");
    ASSERT_EQ(box.aShown.size(), 1u);
    EXPECT_EQ(box.aShown[0].strCaption, "Fehler");
    EXPECT_EQ(Status().find("call "), std::string::npos) << Status();
    MonitorLauschtWieder();
}

TEST_F(DatumUhrzeitAbfrageOnTheLineTest, AfterTheDeadlineTheMonitorListensAgain) {
    ::setenv("RUFWACHT_QUERY_SECONDS", "1", 1);
    EXPECT_EQ(Abfragen(""), 0);
    ::unsetenv("RUFWACHT_QUERY_SECONDS");
    ASSERT_EQ(box.aShown.size(), 1u);
    EXPECT_EQ(box.aShown[0].strCaption, "Fehler");
    EXPECT_EQ(ReadTestFile(ClockFile()), "");
    MonitorLauschtWieder();
}

}  // namespace
