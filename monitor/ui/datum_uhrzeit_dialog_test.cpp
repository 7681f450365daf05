// SPDX-License-Identifier: GPL-3.0-or-later
// The clock query's dialog (template 400) under Qt's offscreen platform,
// against the test driver: Abbruch leaves the monitor, a query without a
// date keeps the dialog open, a received date sets the clock and closes it,
// a clock that refuses keeps it open with the reason, the query's boxes
// belong to the dialog.
#include "monitor/ui/datum_uhrzeit_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "capi/capi_access.h"
#include "capi/capi_message.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/rufwachttor.h"
#include "platform/api/win_constants.h"
#include "platform/qt/wait_cursor.h"
#include "testing/driver_world_test_support.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/fake_system_clock.h"
#include "testing/qt/dialog_test_welt.h"
#include "testing/test_verzeichnis.h"

namespace {

using namespace capi::testing;

// The tests queue the ids in the order the query registers, so each message reaches the end it is
// addressed to.
constexpr uint16_t kEmpfangen = 5;  // the answering end's application id
// The id handed out last. Finding it in pAppCAPIAccess afterwards proves that the monitor was
// registered anew.
constexpr uint16_t kMonitorNeu = 9;

// A data call to the answering end on PLCI 0x0102, and its clearing.
Bytes ConnectInd() {
    return Msg(capi::CMD_CONNECT, capi::SUB_IND, 2, Hex("02 01 00 07 00 35 06 21 31 32 33 34 35"),
               kEmpfangen);
}
Bytes DisconnectInd() {
    return Msg(capi::CMD_DISCONNECT, capi::SUB_IND, 4, Hex("02 01 00 00"), kEmpfangen);
}
// The text follows its own length byte: "07.05.95-14:23" has 14 characters, so the byte is 0x0E.
// One byte holds the length, so the text may have at most 255 characters.
Bytes DatumInd(const std::string& strText) {
    Bytes a = {0x02, 0x01, 0x03, 0x06, uint8_t(strText.size())};
    for (char c : strText) a.push_back(uint8_t(c));
    return Msg(capi::CMD_INFO, capi::SUB_IND, 3, a, kEmpfangen);
}

// Sets up the program's globals as they are with a running monitor, because the query works on
// them and replaces them.
class DatumUhrzeitTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // Set before any query runs and removed in TearDown, so it does not reach other tests of
        // this process.
        setenv("RUFWACHT_QUERY_SECONDS", "2", 1);
        pSettings = &settings;
        // The registration comes first, since the link is built on it. Both are plain heap objects
        // because the query exchanges them through the global pointers.
        pAppCAPIAccess = new capi::CAPIAccess(3, 1, 2, 130, world.services);
        pMonitorLink = new Rufwachttor(pAppCAPIAccess, settings, Fenster(), {}, world.services);
    }
    void TearDown() override {
        unsetenv("RUFWACHT_QUERY_SECONDS");
        // Deletes what the globals point to now, which after a query is no longer what SetUp
        // created. The link goes before the registration it uses.
        delete pMonitorLink;
        pMonitorLink = nullptr;
        delete pAppCAPIAccess;
        pAppCAPIAccess = nullptr;
        pSettings = nullptr;
    }
    MonitorWindowAccess Fenster() {
        return [this] { return &fenster; };
    }

    // Runs the dialog; fn acts on it in its modal run and must end it.
    int Ausfuehren(std::function<void(DatumUhrzeitDialog&)> fn) {
        // Registered before the dialog, whose constructor runs it and returns only after the run
        // has ended.
        BeimOeffnen<DatumUhrzeitDialog> aktion(std::move(fn));
        DatumUhrzeitDialog dlg(nullptr, Fenster(), world.box, clock, world.services);
        EXPECT_TRUE(aktion.bGetan);
        return dlg.IsAccepted();
    }

    // The order of the members matters: settings is built from temp, screen and the world's box,
    // so it stands after them and is destroyed before them.
    DriverWorld world;
    FakeScreenMetrics screen;
    TestTempDir temp;
    MonitorEinstellungen settings{TestVerzeichnis(temp), screen, world.box};
    FakeMonitorWindow fenster;
    FakeSystemClock clock;
};

TEST_F(DatumUhrzeitTest, CancelLeavesTheMonitorRunning) {
    capi::CAPIAccess* pAlt = pAppCAPIAccess;
    Rufwachttor* pAltLink = pMonitorLink;
    std::string strTitel;
    size_t nLaenge = 0;
    EXPECT_EQ(Ausfuehren([&](DatumUhrzeitDialog& d) {
                  strTitel = d.GetTitle();
                  // Types 25 characters against the limit of 21.
                  d.EditRufNr.Type("1234567890123456789012345");
                  nLaenge = d.EditRufNr.GetText().size();
                  d.Command(IDCANCEL);
              }),
              0);
    EXPECT_EQ(strTitel,
              "PC-Datum und -Uhrzeit \xFC"
              "ber ISDN-Abfrage setzen");
    EXPECT_LE(nLaenge, 21u);
    EXPECT_GT(nLaenge, 0u);
    EXPECT_EQ(pAppCAPIAccess, pAlt);
    EXPECT_EQ(pMonitorLink, pAltLink);
    // The one registration is SetUp's own: opening and cancelling the dialog must not touch the
    // driver.
    EXPECT_EQ(TD_RegisterCalls(), 1);
    EXPECT_EQ(TD_ReleaseCount(), 0);
    EXPECT_TRUE(clock.aLines.empty());
    EXPECT_TRUE(world.box.aShown.empty());
}

TEST_F(DatumUhrzeitTest, ACallWithoutDateKeepsTheDialogOpenAndTheMonitorListensAgain) {
    // Two results are enough here: without a number there is no dialling end to register, only the
    // answering end and then the new monitor.
    TD_QueueRegisterResult(kEmpfangen);
    TD_QueueRegisterResult(kMonitorNeu);
    // The call arrives and is cleared with no date between, which is the failure under test.
    Queue(ConnectInd(), kEmpfangen);
    Queue(DisconnectInd(), kEmpfangen);
    // Both start at the value that would fail, so the checks below only pass when the action has
    // really set them.
    int bOffen = 0, bSanduhr = 1;
    std::string strGedruckt;
    void* pDialog = nullptr;
    EXPECT_EQ(Ausfuehren([&](DatumUhrzeitDialog& d) {
                  // The cast to zWindow matters because the dialog has two base classes: the box's
                  // owner is a bare pointer, and only the address of the same base compares equal.
                  pDialog = static_cast<zWindow*>(&d);
                  // Only the hint of the message window is captured as print; the error goes to
                  // the fake box and is checked there.
                  strGedruckt = Gedruckt([&] { d.Command(IDOK); });
                  bOffen = d.IsRunning();
                  bSanduhr = IsWaitCursorOn();
                  d.Command(IDCANCEL);
              }),
              0);
    EXPECT_TRUE(bOffen);
    // The query must switch the wait cursor off again on the failing path too.
    EXPECT_FALSE(bSanduhr);
    // Without a number the hint comes first, in the message window.
    EXPECT_EQ(strGedruckt.rfind("Meldung: \nWird die Rufnummer nicht angegeben", 0), 0u)
        << strGedruckt;
    ASSERT_EQ(world.box.aShown.size(), 1u);
    EXPECT_EQ(world.box.aShown[0].strText,
              "ISDN-Verbindungsaufbau fehlgeschlagen.\nBitte \xFC"
              "berpr\xFC"
              "fen Sie Ihre Rufnummern-Angabe !");
    EXPECT_EQ(world.box.aShown[0].strCaption, "Fehler");
    EXPECT_EQ(world.box.aShown[0].hWndOwner, pDialog);
    EXPECT_TRUE(clock.aLines.empty());
    ASSERT_NE(pAppCAPIAccess, nullptr);
    EXPECT_EQ(pAppCAPIAccess->wApplId, kMonitorNeu);
    ASSERT_NE(pMonitorLink, nullptr);
    // The new link must use the new registration, not the one that was removed.
    EXPECT_EQ(pMonitorLink->pCAPIAccess, pAppCAPIAccess);
}

// With a number given the query also registers a dialling end, so three results are queued.
TEST_F(DatumUhrzeitTest, TheNetworksDateSetsTheClockAndClosesTheDialog) {
    TD_QueueRegisterResult(kEmpfangen);
    TD_QueueRegisterResult(6);  // the dialling end, which hears nothing
    TD_QueueRegisterResult(kMonitorNeu);
    Queue(ConnectInd(), kEmpfangen);
    Queue(DatumInd("07.05.95-14:23"), kEmpfangen);
    Queue(DisconnectInd(), kEmpfangen);
    void* pDialog = nullptr;
    EXPECT_EQ(Ausfuehren([&](DatumUhrzeitDialog& d) {
                  pDialog = static_cast<zWindow*>(&d);
                  d.EditRufNr.SetText("12345");
                  // No IDCANCEL follows: OK alone has to end the run.
                  d.Command(IDOK);
              }),
              1);
    // The time is set before the date, and the two-digit year 95 becomes 1995.
    EXPECT_EQ(clock.aLines, (std::vector<std::string>{"time 14:23:00.00", "date 1995-05-07"}));
    ASSERT_EQ(world.box.aShown.size(), 1u);
    EXPECT_EQ(world.box.aShown[0].strText,
              "Die Uhr Ihres Rechners wurde auf den 07.05.95-14:23 gesetzt.");
    EXPECT_EQ(world.box.aShown[0].strCaption, "Neues Datum, neue Uhrzeit eingestellt");
    EXPECT_EQ(world.box.aShown[0].hWndOwner, pDialog);
    ASSERT_NE(pAppCAPIAccess, nullptr);
    EXPECT_EQ(pAppCAPIAccess->wApplId, kMonitorNeu);
}

TEST_F(DatumUhrzeitTest, ARefusedClockShowsWhyAndKeepsTheDialogOpen) {
    // The fake clock turns down the setting, so everything up to that point runs as in the
    // successful case.
    clock.refusal = ClockResult::Refused(ClockResult::NoPermission);
    TD_QueueRegisterResult(kEmpfangen);
    TD_QueueRegisterResult(6);
    TD_QueueRegisterResult(kMonitorNeu);
    Queue(ConnectInd(), kEmpfangen);
    Queue(DatumInd("20.12.26-11:50"), kEmpfangen);
    Queue(DisconnectInd(), kEmpfangen);
    int bOffen = 0;
    void* pDialog = nullptr;
    EXPECT_EQ(Ausfuehren([&](DatumUhrzeitDialog& d) {
                  pDialog = static_cast<zWindow*>(&d);
                  d.EditRufNr.SetText("12345");
                  d.Command(IDOK);
                  // Read after OK has returned and before the cancel, which is needed here to end
                  // the run.
                  bOffen = d.IsRunning();
                  d.Command(IDCANCEL);
              }),
              0);
    EXPECT_TRUE(bOffen);
    // A refused setting leaves no line in the clock's record.
    EXPECT_TRUE(clock.aLines.empty());
    ASSERT_EQ(world.box.aShown.size(), 1u);
    // The message repeats the date as the network sent it and adds the clock's reason on a line of
    // its own.
    EXPECT_EQ(world.box.aShown[0].strText,
              "Die Uhr Ihres Rechners konnte nicht auf den 20.12.26-11:50 gestellt werden:\n"
              "keine Berechtigung");
    EXPECT_EQ(world.box.aShown[0].strCaption, "Fehler");
    EXPECT_EQ(world.box.aShown[0].wStyle, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(world.box.aShown[0].hWndOwner, pDialog);
}

}  // namespace
