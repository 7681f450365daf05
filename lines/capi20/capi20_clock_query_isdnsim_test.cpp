// SPDX-License-Identifier: GPL-3.0-or-later
// The monitor's clock query on the CAPI 2.0 line: the program's binding
// loads lib/rufwacht/capi20/CAPI.DLL through the chosen line's loader, its
// helper runs the real Debian libcapi20 against `isdnsim serve
// --remote-capi` on 127.0.0.1, and the query's call to the line's own
// number carries the date over B-channel data, which sets the test world's
// clock file; afterwards the monitor listens again on the same live line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "capi/capi_access.h"
#include "capi/capi_services.h"
#include "capi/leitwerk_base.h"
#include "capi/line_loader.h"
#include "monitor/datum_uhrzeit_abfrage.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/rufwachttor.h"
#include "platform/api/file_system_clock.h"
#include "platform/api/posix_library_loader.h"
#include "platform/api/posix_low_arena.h"
#include "testing/fake_abfrage_fenster.h"
#include "testing/fake_message_box.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/test_call_monitor.h"
#include "testing/test_datei.h"
#include "testing/test_exchange.h"
#include "testing/test_verzeichnis.h"

namespace {

using line_test::WaitFor;

std::string ClockFile() {
    const char* psz = std::getenv("RUFWACHT_CLOCK_FILE");
    return psz ? psz : "clock";
}

bool Listening() {
    return TestExchange::Ausgabe({"status"}).find("listen info") != std::string::npos;
}

TEST(Capi20ClockQuery, TheQueryOverBChannelDataSetsTheClockAndTheMonitorListensAgain) {
    ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
    ::unsetenv("RUFWACHT_QUERY_SECONDS");
    std::remove(ClockFile().c_str());
    const std::string strPort = std::to_string(line_test::ClosedPort());
    TestExchange exchange({"--remote-capi", strPort});
    ASSERT_TRUE(exchange.Bereit());

    PosixLibraryLoader base{TestBinDir(), ""};
    capi::LineLoader line(base, {TestBinDir() + "../lib/rufwacht/"});
    line.Choose(capi::LineChoice::FromSpec("capi20:127.0.0.1:" + strPort));
    FakeMessageBox box;
    PosixLowArena dos{1024 * 1024};
    PosixLowArena mem{16 * 1024 * 1024};
    capi::CAPIServices services;
    services.pMessageBox = &box;
    services.pLoader = &line;
    services.pDosMemory = &dos;
    services.pMemory = &mem;
    FakeScreenMetrics screen;
    TestTempDir temp;
    MonitorEinstellungen settings{TestVerzeichnis(temp), screen, box};
    FakeMonitorWindow window;
    FakeAbfrageFenster dialog;
    FileSystemClock clock{ClockFile()};

    // The running monitor, listening once the line is up.
    ASSERT_TRUE(capi::CAPIAccess::IsCAPIInstalled(2, services));
    auto* pAccess = new capi::CAPIAccess(3, 1, 2, 130, services);
    ASSERT_EQ(pAccess->bValid, 1);
    auto* pLink = new Rufwachttor(
        pAccess, settings, [&] { return &window; }, {}, services);
    ASSERT_TRUE(WaitFor([] {
        capi::LeitwerkBase::GetAndDisp();
        return Listening();
    }));

    ASSERT_EQ(TestExchange::Lauf({"date", "20.12.26-11:50"}), 0);
    {
        DatumUhrzeitAbfrage query(
            dialog, settings, [&] { return &window; }, box, clock, services);
        EXPECT_EQ(query.Abfragen("12345", pAccess, pLink), 1);
    }
    EXPECT_EQ(ReadTestFile(ClockFile()), "time 11:50:00.00\ndate 2026-12-20\n");
    ASSERT_EQ(box.aShown.size(), 1u);
    EXPECT_EQ(box.aShown[0].strText,
              "Die Uhr Ihres Rechners wurde auf den 20.12.26-11:50 gesetzt.");
    EXPECT_TRUE(line.IsLineLoaded());

    // The monitor is back on the same line: the next call reaches it.
    ASSERT_NE(pLink, nullptr);
    ASSERT_TRUE(WaitFor([] {
        capi::LeitwerkBase::GetAndDisp();
        return Listening();
    }));
    TestProcess call(TestExchange::Befehl({"call", "0401234", "--eaz", "5", "--ring", "1"}));
    ASSERT_TRUE(WaitFor([&] {
        capi::LeitwerkBase::GetAndDisp();
        return call.Fertig();
    }));
    EXPECT_EQ(call.Ausgabe(), "unanswered\n");
    ASSERT_EQ(window.aAnrufe.size(), 1u);
    EXPECT_EQ(window.aAnrufe[0].strNummer, "0401234");
    EXPECT_EQ(window.aAnrufe[0].strEAZ, "5");
    delete pLink;
    delete pAccess;
}

}  // namespace
