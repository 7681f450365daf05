// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs under Qt's offscreen platform: the leading-zero
// length (template 550), the listened EAZs (template 600) with the
// monitor's restart against the test driver, and the DDE parameters
// (template 700).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capi/capi_access.h"
#include "capi/capi_message.h"
#include "capi/leitwerk_base.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/rufwachttor.h"
#include "monitor/ui/dde_para_dialog.h"
#include "monitor/ui/eaz_dialog.h"
#include "monitor/ui/null_pad_dialog.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zcombo_box.h"
#include "testing/driver_world_test_support.h"
#include "testing/fake_monitor_window.h"
#include "testing/fake_screen_metrics.h"
#include "testing/qt/dialog_test_welt.h"
#include "testing/test_verzeichnis.h"

namespace {

using namespace capi::testing;

// The program's settings object for one test.
class SettingsDialogTest : public ::testing::Test {
protected:
    // The dialogs read and write the global pSettings, so it is pointed at this fixture's own
    // object before a test opens one.
    void SetUp() override {
        TestApp();
        pSettings = &settings;
    }
    // The link goes before the registration because it holds a pointer to it (pCAPIAccess). A test
    // may have replaced both objects by pressing OK, so whatever the globals hold now is deleted;
    // in tests without a link they are null and delete does nothing.
    void TearDown() override {
        delete pMonitorLink;
        pMonitorLink = nullptr;
        delete pAppCAPIAccess;
        pAppCAPIAccess = nullptr;
        pSettings = nullptr;
    }

    // The order of these members matters: settings is built from temp, screen and world.box, and
    // members are constructed in the order of their declaration.
    DriverWorld world;
    FakeScreenMetrics screen;
    TestTempDir temp;
    MonitorEinstellungen settings{TestVerzeichnis(temp), screen, world.box};
};

using NullPadTest = SettingsDialogTest;

// The list starts at 6, so a length is its index plus 6: the stored 9 opens at index 3, and
// choosing index 6 stores 12.
TEST_F(NullPadTest, OffersSixToTwelveAndStoresTheChoice) {
    settings.nNullAbLaenge = 9;
    std::vector<std::string> aEintraege;
    int nAuswahl = -2, nFokus = 0;
    std::string strTitel;
    // The action has to exist before the dialog, because the dialog's constructor runs it to its
    // end. The lambda works on the open dialog, and what it reads is copied into locals for the
    // checks afterwards.
    BeimOeffnen<NullPadDialog> aktion([&](NullPadDialog& d) {
        strTitel = d.GetTitle();
        zComboBox c(&d, 830);
        for (int i = 0; i < c.GetCount(); ++i) aEintraege.push_back(c.GetString(i));
        nAuswahl = c.GetCurSel();
        nFokus = FokusId(d);
        c.SetCurSel(6);
        d.Command(IDOK);
    });
    NullPadDialog dlg(nullptr);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(strTitel, "Darstellung der Rufnummer");
    EXPECT_EQ(aEintraege,
              (std::vector<std::string>{"  6", "  7", "  8", "  9", " 10", " 11", " 12"}));
    EXPECT_EQ(nAuswahl, 3);
    EXPECT_EQ(nFokus, 830);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_EQ(settings.nNullAbLaenge, 12);
}

// Lengths 5 and 13 have no entry in the list, so the dialog opens without a selection (-1). OK
// then keeps the old length, while picking index 1 turns the 5 into 7. A cancelled choice is
// dropped even though the selection had moved.
TEST_F(NullPadTest, CancelKeepsTheLengthAndOneOutsideTheListStaysOnOk) {
    struct Fall {
        int16_t nVorher;
        int nAuswahl;  // -2: leave the selection
        uint32_t nBefehl;
        int16_t nNachher;
    };
    for (Fall f : {Fall{9, 0, IDCANCEL, 9}, Fall{5, -2, IDOK, 5}, Fall{13, -2, IDOK, 13},
                   Fall{5, 1, IDOK, 7}}) {
        settings.nNullAbLaenge = f.nVorher;
        int nOffen = -2;
        BeimOeffnen<NullPadDialog> aktion([&](NullPadDialog& d) {
            zComboBox c(&d, 830);
            nOffen = c.GetCurSel();
            // The marker is -2 because -1 already means "no selection" in the combo box.
            if (f.nAuswahl != -2) c.SetCurSel(f.nAuswahl);
            d.Command(f.nBefehl);
        });
        NullPadDialog dlg(nullptr);
        ASSERT_TRUE(aktion.bGetan);
        if (f.nVorher < 6 || f.nVorher > 12) {
            EXPECT_EQ(nOffen, -1);
        }
        EXPECT_EQ(settings.nNullAbLaenge, f.nNachher) << f.nVorher;
    }
}

// The EAZ mask in the LISTEN REQ that the monitor's link sent last.
uint16_t GelauschteMaske() {
    // The search runs backwards to find the newest LISTEN REQ, recognised by command 0x05 and
    // subcommand 0x00 in bytes 4 and 5. The mask lies in bytes 13 and 14, low byte first: 02 01
    // gives 0x0102. The size check of 15 keeps the read of byte 14 inside the message.
    for (int i = TD_PutCount() - 1; i >= 0; --i) {
        Bytes a = Sent(i);
        if (a.size() >= 15 && a[4] == 0x05 && a[5] == 0x00) return uint16_t(a[13] | a[14] << 8);
    }
    // No LISTEN was sent. A mask made by the dialog has bits 0 to 8 at most, so this value cannot
    // be mistaken for one.
    return 0xFFFF;
}

class EAZTest : public SettingsDialogTest {
protected:
    // This builds the running monitor that the dialog is to restart. The registration comes first
    // because the link is constructed on it, and the numbers 3, 1, 2, 130 are the ones the OK test
    // expects again from the new registration.
    void SetUp() override {
        SettingsDialogTest::SetUp();
        pAppCAPIAccess = new capi::CAPIAccess(3, 1, 2, 130, world.services);
        ASSERT_EQ(pAppCAPIAccess->wApplId, 1);
        pMonitorLink = new Rufwachttor(pAppCAPIAccess, settings, Fenster(), {}, world.services);
    }
    MonitorWindowAccess Fenster() {
        return [this] { return &fenster; };
    }
    // Opens the dialog on the mask, reads the nine boxes, sets them as
    // given (empty: unchanged) and ends with the command.
    std::vector<int> Ausfuehren(uint16_t wMaske, std::vector<int> aSetzen, uint32_t nBefehl) {
        settings.wLauschEAZ = wMaske;
        std::vector<int> aGezeigt;
        // The boxes are read before they are set, so the result shows what the mask produced and
        // not what the test entered.
        BeimOeffnen<EAZDialog> aktion([&](EAZDialog& d) {
            for (auto& p : d.apEAZ) aGezeigt.push_back(p->IsChecked());
            for (size_t i = 0; i < aSetzen.size(); ++i) d.apEAZ[i]->Check(aSetzen[i]);
            d.Command(nBefehl);
        });
        // When this constructor returns, the dialog has already ended and aGezeigt is filled.
        EAZDialog dlg(nullptr, Fenster(), world.services);
        EXPECT_TRUE(aktion.bGetan);
        return aGezeigt;
    }

    FakeMonitorWindow fenster;
};

// 0x0102 has bits 1 and 8, which are the first and the eighth box. 0xFC24 has bits 2 and 5, the
// boxes of EAZ 2 and EAZ 5; its bits from 10 upwards have no box and are ignored. Every case is
// cancelled, so only the display is tested.
TEST_F(EAZTest, BoxesShowTheMaskBitByBit) {
    struct Fall {
        uint16_t wMaske;
        std::vector<int> aBoxen;  // EAZ 1 to 8, then EAZ 0
    };
    for (const Fall& f :
         {Fall{0x03FF, {1, 1, 1, 1, 1, 1, 1, 1, 1}}, Fall{0x0001, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
          Fall{0x0102, {1, 0, 0, 0, 0, 0, 0, 1, 0}}, Fall{0xFC24, {0, 1, 0, 0, 1, 0, 0, 0, 0}}})
        EXPECT_EQ(Ausfuehren(f.wMaske, {}, IDCANCEL), f.aBoxen) << f.wMaske;
}

// The first case changes no box: 0x03FF comes back as 0x01FF, because OK builds the mask from the
// nine boxes alone and bit 9 is lost. The rounds build on each other, each replacing the
// registration that the round before created; the driver's counts are therefore compared with
// their values at the start of the round.
TEST_F(EAZTest, OkStoresTheMaskAndRestartsTheMonitorWithIt) {
    struct Fall {
        std::vector<int> aBoxen;
        uint16_t wMaske;
    };
    for (const Fall& f :
         {Fall{{}, 0x01FF}, Fall{{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x0000},
          Fall{{0, 0, 0, 0, 0, 0, 0, 0, 1}, 0x0001}, Fall{{1, 0, 0, 0, 0, 0, 0, 1, 0}, 0x0102}}) {
        SCOPED_TRACE(f.wMaske);
        capi::CAPIAccess* pAlt = pAppCAPIAccess;
        // The id is copied before the dialog runs, because OK replaces the registration and pAlt
        // must not be read after that.
        const uint16_t wAltId = pAlt->wApplId;
        const int nRegistriert = TD_RegisterCalls();
        const int nFreigegeben = TD_ReleaseCount();
        Ausfuehren(0x03FF, f.aBoxen, IDOK);
        EXPECT_EQ(settings.wLauschEAZ, f.wMaske);
        // The old registration went, a new one (3, 1, 2, 130) came.
        ASSERT_EQ(TD_ReleaseCount(), nFreigegeben + 1);
        EXPECT_EQ(TD_ReleasedId(nFreigegeben), wAltId);
        ASSERT_EQ(TD_RegisterCalls(), nRegistriert + 1);
        void* pBuffer;
        uint16_t n[4];
        TD_LastRegister(&pBuffer, &n[0], &n[1], &n[2], &n[3]);
        EXPECT_EQ(std::vector<uint16_t>(n, n + 4), (std::vector<uint16_t>{3, 1, 2, 130}));
        ASSERT_NE(pAppCAPIAccess, nullptr);
        EXPECT_EQ(pAppCAPIAccess->bValid, 1);
        ASSERT_NE(pMonitorLink, nullptr);
        // The new link has to stand on the new registration; one still pointing to the old would
        // use an id that was released.
        EXPECT_EQ(pMonitorLink->pCAPIAccess, pAppCAPIAccess);
        EXPECT_EQ(pMonitorLink->pFMeld, nullptr);
        // The setting alone does not prove the restart. This checks that the new mask also reached
        // the driver.
        EXPECT_EQ(GelauschteMaske(), f.wMaske);
    }
}

// Both ways out are tried with boxes changed, so a mask stored by mistake would show. The one
// registration counted at the end is that of SetUp, and an unchanged put count means that no new
// LISTEN went out.
TEST_F(EAZTest, CancelAndEscapeLeaveRegistrationAndLink) {
    capi::CAPIAccess* pAlt = pAppCAPIAccess;
    Rufwachttor* pAltLink = pMonitorLink;
    const int nPuts = TD_PutCount();
    Ausfuehren(0x0024, {1, 1, 1, 1, 1, 1, 1, 1, 1}, IDCANCEL);
    settings.wLauschEAZ = 0x0024;
    BeimOeffnen<EAZDialog> escape([&](EAZDialog& d) {
        d.apEAZ[0]->Click();
        Taste(d, Qt::Key_Escape);
    });
    { EAZDialog dlg(nullptr, Fenster(), world.services); }
    EXPECT_TRUE(escape.bGetan);
    EXPECT_EQ(settings.wLauschEAZ, 0x0024);
    EXPECT_EQ(pAppCAPIAccess, pAlt);
    EXPECT_EQ(pMonitorLink, pAltLink);
    EXPECT_EQ(TD_RegisterCalls(), 1);
    EXPECT_EQ(TD_ReleaseCount(), 0);
    EXPECT_EQ(TD_PutCount(), nPuts);
}

// The main window's message window for a refused LISTEN runs below the
// poll; the EAZ dialog opened from it leaves the running link alone and has
// the main window restart the monitor afterwards (command 152).
class DialogAusMeldung : public FakeMonitorWindow {
public:
    // The dialog is opened inside the message window's call and has ended before that call
    // returns. Its OK therefore runs while GetAndDisp is still on the stack, which is the case
    // that OnOk has to recognise.
    void ShowMeldung(const char* szText, const char* szTitel) override {
        FakeMonitorWindow::ShowMeldung(szText, szTitel);
        BeimOeffnen<EAZDialog> aktion([](EAZDialog& d) {
            d.apEAZ[8]->Check(0);
            d.Command(IDOK);
        });
        EAZDialog dlg(
            nullptr, [this] { return this; }, *pServices);
        bGetan = aktion.bGetan;
    }
    // Must be set before the first message arrives, since ShowMeldung dereferences it.
    capi::CAPIServices* pServices = nullptr;
    bool bGetan = false;
};

// Replacing the link here would delete the object whose hook is still running. So the test expects
// the same link and no new registration, only the posted command. The mask is stored all the same:
// 0x03FF loses bit 9, which has no box, and bit 0, which is unchecked, leaving 0x01FE.
TEST_F(EAZTest, OkBelowThePollLeavesTheRestartToTheMainWindow) {
    DialogAusMeldung hauptfenster;
    hauptfenster.pServices = &world.services;
    delete pMonitorLink;
    // The link of SetUp reports to another window, so it is rebuilt with hauptfenster as its main
    // window.
    pMonitorLink = new Rufwachttor(
        pAppCAPIAccess, settings, [&] { return &hauptfenster; }, {}, world.services);
    Rufwachttor* pLink = pMonitorLink;
    const int nRegistriert = TD_RegisterCalls();
    settings.wLauschEAZ = 0x03FF;
    // The refusal is only queued here; the link handles it, and so opens the message window,
    // during the GetAndDisp call.
    Queue(Msg(capi::CMD_LISTEN, capi::SUB_CONF, 0, Hex("00 01 10")));
    capi::LeitwerkBase::GetAndDisp();
    ASSERT_TRUE(hauptfenster.bGetan);
    ASSERT_EQ(hauptfenster.aMeldungen.size(), 1u);
    EXPECT_EQ(settings.wLauschEAZ, 0x01FE);
    EXPECT_EQ(pMonitorLink, pLink);
    EXPECT_EQ(TD_RegisterCalls(), nRegistriert);
    EXPECT_EQ(hauptfenster.aKommandos, (std::vector<uint16_t>{CMD_MONITOR_NEU}));
}

using DDEParaTest = SettingsDialogTest;

// The check boxes start as 0 and 1 and are clicked once each, so they must end as 1 and 0.
// Opposite start values would expose boxes that were swapped, on reading as well as on storing.
TEST_F(DDEParaTest, ShowsAndStoresTheFourValues) {
    settings.bDDEGerufeneEAZ = 0;
    settings.bDDEAdviseName = 1;
    std::string strTitel, strServer, strTopic, strAdvise;
    std::vector<int> aBoxen;
    BeimOeffnen<DDEParaDialog> aktion([&](DDEParaDialog& d) {
        strTitel = d.GetTitle();
        strServer = d.EditServer.GetText();
        strTopic = d.EditTopic.GetText();
        strAdvise = d.CheckAdviseName.GetText();
        aBoxen = {d.CheckGerufeneEAZ.IsChecked(), d.CheckAdviseName.IsChecked()};
        d.EditServer.SetText("Anrufe");
        d.EditTopic.SetText("Nummer");
        d.CheckGerufeneEAZ.Click();
        d.CheckAdviseName.Click();
        d.Command(IDOK);
    });
    DDEParaDialog dlg(nullptr);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(strTitel, "DDE-Parameter einstellen");
    EXPECT_EQ(strServer, "Rufwacht");
    EXPECT_EQ(strTopic, "Rufnummer");
    EXPECT_EQ(strAdvise,
              "Bei Ad&vise \"<RufNr>|<Name>\" \xFC"
              "bergeben");
    EXPECT_EQ(aBoxen, (std::vector<int>{0, 1}));
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_STREQ(settings.szDDEServer, "Anrufe");
    EXPECT_STREQ(settings.szDDETopic, "Nummer");
    EXPECT_EQ(settings.bDDEGerufeneEAZ, 1);
    EXPECT_EQ(settings.bDDEAdviseName, 0);
}

// One round empties the server name, the other the topic. The box is checked as well, so that the
// untouched setting proves that OnOk stores nothing before both names have passed.
TEST_F(DDEParaTest, AnEmptyNameIsRefusedAndNothingStored) {
    for (int bServerLeer : {1, 0}) {
        std::string strGedruckt;
        int bOffen = 0;
        BeimOeffnen<DDEParaDialog> aktion([&](DDEParaDialog& d) {
            (bServerLeer ? d.EditServer : d.EditTopic).SetText("");
            d.CheckGerufeneEAZ.Check(1);
            // The captured text is UTF-8: the \xFC of the source string appears as the two bytes
            // C3 BC.
            strGedruckt = Gedruckt([&] { d.Command(IDOK); });
            // Read before the Cancel that follows, to show that the refused OK left the dialog
            // open.
            bOffen = d.IsRunning();
            d.Command(IDCANCEL);
        });
        DDEParaDialog dlg(nullptr);
        ASSERT_TRUE(aktion.bGetan);
        EXPECT_EQ(strGedruckt,
                  "Eingabefehler: \nServer-Bezeichnung und Topic-Bezeichnung m\xC3\xBCssen "
                  "angegeben werden !\n");
        EXPECT_TRUE(bOffen);
        EXPECT_EQ(dlg.IsAccepted(), 0);
        EXPECT_STREQ(settings.szDDEServer, "Rufwacht");
        EXPECT_STREQ(settings.szDDETopic, "Rufnummer");
        EXPECT_EQ(settings.bDDEGerufeneEAZ, 0);
    }
}

// Two limits act on typed text: LimitText(31) and, as these edits do not scroll, the width of the
// field. Narrow letters reach the first, wide ones the second.
TEST_F(DDEParaTest, NamesTakeAtMostThirtyOneCharacters) {
    size_t nServer = 0, nTopic = 0;
    BeimOeffnen<DDEParaDialog> aktion([&](DDEParaDialog& d) {
        d.EditServer.SetText("");
        d.EditServer.Type("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
        d.EditTopic.SetText("");
        d.EditTopic.Type("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        nServer = d.EditServer.GetText().size();
        nTopic = d.EditTopic.GetText().size();
        d.Command(IDOK);
    });
    DDEParaDialog dlg(nullptr);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(nServer, 31u) << "narrow letters: the limit ends the input";
    EXPECT_GT(nTopic, 0u);
    EXPECT_LT(nTopic, 31u) << "wide letters: the visible width ends it first";
    // All 31 characters arrive in the settings, so the record's field holds a full name and its
    // terminating zero without a cut.
    EXPECT_EQ(std::strlen(settings.szDDEServer), 31u);
}

}  // namespace
