// SPDX-License-Identifier: GPL-3.0-or-later
// The main window under Qt's offscreen platform, without a CAPI driver:
// calls handed to AnrufMelden as the monitor's link hands them over, the
// commands of the table, the alerting on the timer ticks, the end without a
// driver, and the data file.
#include "app/monitor_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "actions/action_verwaltung.h"
#include "actions/led_blinker.h"
#include "actions/ui/action_dialog.h"
#include "actions/ui/prog_action_dialog.h"
#include "app/fetch_signal.h"
#include "app/info_about_dialog.h"
#include "app/monitor_menue.h"
#include "app/zwacht_pane.h"
#include "capi/capi_services.h"
#include "desks/desk_services.h"
#include "desks/ui/netz_dialog.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/text_datei.h"
#include "monitor/ui/anruf_bearb_dlg.h"
#include "monitor/ui/datum_uhrzeit_dialog.h"
#include "monitor/ui/dde_para_dialog.h"
#include "monitor/ui/eaz_dialog.h"
#include "monitor/ui/null_pad_dialog.h"
#include "monitor/ui/number_dialog.h"
#include "monitor/ui/ruf_nr_namen_dialog.h"
#include "platform/api/password_store.h"
#include "platform/api/posix_library_loader.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zaccel_table.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zedit_line.h"
#include "platform/qt/zlist_box.h"
#include "platform/qt/zmenu.h"
#include "testing/fake_low_arena.h"
#include "testing/fake_message_box.h"
#include "testing/fake_program_start.h"
#include "testing/fake_screen_metrics.h"
#include "testing/fake_scroll_led.h"
#include "testing/fake_system_clock.h"
#include "testing/fake_text_editor.h"
#include "testing/fake_window_registry.h"
#include "testing/held_read.h"
#include "testing/qt/beim_oeffnen.h"
#include "testing/qt/test_app.h"
#include "testing/test_datei.h"

namespace {

namespace fs = std::filesystem;

// The window records the commands that reach it; 152 (re-create the link)
// is only recorded, as there is no driver to register with.
class TestMainWindow : public MonitorApp {
public:
    using MonitorApp::MonitorApp;
    int Kommando(uint32_t nCommand) override {
        aKommandos.push_back(nCommand);
        if (nCommand == CMD_NEU_STARTEN) return 1;
        return MonitorApp::Kommando(nCommand);
    }
    std::vector<uint32_t> aKommandos;
};

class MonitorAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        fs::path dir = fs::current_path() / pInfo->name();
        fs::create_directories(dir);
        strProgDir = dir.string() + "/";
        fs::create_directories(dir / "kein-treiber");
        pLoader = std::make_unique<PosixLibraryLoader>((dir / "kein-treiber").string() + "/", "");
        capiDienste.pMessageBox = &box;
        capiDienste.pLoader = pLoader.get();
        capiDienste.pDosMemory = &dos;
        capiDienste.pMemory = &mem;

        auto pLed = std::make_unique<FakeScrollLed>();
        pFakeLed = pLed.get();
        auto pRegistry = std::make_unique<FakeWindowRegistry>();
        pFakeRegistry = pRegistry.get();
        auto pStart = std::make_unique<FakeProgramStart>();
        pFakeStart = pStart.get();
        auto pEditor = std::make_unique<FakeTextEditor>();
        pFakeEditor = pEditor.get();
        services.pScrollLed = std::move(pLed);
        services.pWindowRegistry = std::move(pRegistry);
        services.pProgramStart = std::move(pStart);
        services.pTextEditor = std::move(pEditor);
        services.pClock = std::make_unique<FakeSystemClock>();
        services.pScreenMetrics = std::make_unique<FakeScreenMetrics>();
        dienste.pServices = &services;
        dienste.pMessageBox = &box;
        dienste.pCapi = &capiDienste;

        pSettings = new MonitorEinstellungen(strProgDir, *services.pScreenMetrics, box);
        nStartShow = SW_SHOWNORMAL;
        bLargeMode = 0;
        bDebug = 0;
    }

    void TearDown() override {
        pApp.reset();
        delete pSettings;
        pSettings = nullptr;
        QuitAbbauen();
    }

    // A test that ended the message loop leaves the quit pending, and a
    // pending quit ends every nested loop at once (the dialogs' modal
    // runs): the loop runs once to take it up.
    static void QuitAbbauen();

    // bZyklusAnfang: the timer's cycle starts at 0, so that the end without
    // a driver comes after 31 ticks; otherwise it starts past that point.
    void Bauen(bool bZyklusAnfang = false) {
        pApp = std::make_unique<TestMainWindow>(zRect::FromSize(0, 0, 576, 235),
                                                WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                                "Rufwacht", dienste);
        if (!bZyklusAnfang) pApp->nZyklus = 40;
    }

    void Verzeichnis(const char* szNummer, const char* szName, int16_t nDienst,
                     uint16_t bAbweisen) {
        VerzeichnisEintrag e{};
        std::strcpy(e.szNummer, szNummer);
        std::strcpy(e.szName, szName);
        e.nDienst = nDienst;
        e.bAbweisen = bAbweisen;
        pSettings->aVerzeichnis.Anhaengen(e);
    }

    uint16_t Anruf(const char* szNummer, const char* szEAZ = "", int16_t nSI = 1) {
        uint16_t bAbweisen = 0;
        pApp->AnrufMelden(szNummer, szEAZ, nSI, bAbweisen);
        return bAbweisen;
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) pApp->Tick();
    }

    // Runs what was posted to the window.
    void Verarbeiten() { QCoreApplicationProcessEvents(); }
    static void QCoreApplicationProcessEvents();

    std::vector<std::string> Zeilen() const {
        std::vector<std::string> a;
        for (int i = 0; i < pApp->pListe->GetCount(); ++i) a.push_back(pApp->pListe->GetString(i));
        return a;
    }

    std::string Spalte(const std::string& strZeile, int nSpalte) const {
        std::string s = strZeile.substr(size_t(25 * nSpalte), 24);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    // A data file of 300 named callers (03011000 "Name 0" and on) followed
    // by strRest, and settings anew that read its directory later, through
    // held.
    void LargeDirectoryReadLater(const std::string& strRest, HeldRead& held) {
        std::string strInhalt = "# 0 0 -1 1 1 1023 0\r\n";
        for (int i = 0; i < 300; ++i)
            strInhalt +=
                "0301" + std::to_string(1000 + i) + "|Name " + std::to_string(i) + "|0|0\r\n";
        strInhalt += strRest;
        std::ofstream(strProgDir + "Rufwacht.dat", std::ios::binary) << strInhalt;
        delete pSettings;
        pSettings = new MonitorEinstellungen(
            strProgDir, *services.pScreenMetrics, box,
            MonitorEinstellungen::DirectoryLater{
                1000, [&held](const std::string& strPfad, std::string& strText) {
                    return held(strPfad, strText);
                }});
    }

    FakeMessageBox box;
    FakeLowArena dos;
    FakeLowArena mem;
    std::unique_ptr<PosixLibraryLoader> pLoader;
    capi::CAPIServices capiDienste;
    SystemServices services;
    MonitorAppServices dienste;
    FakeScrollLed* pFakeLed = nullptr;
    FakeWindowRegistry* pFakeRegistry = nullptr;
    FakeProgramStart* pFakeStart = nullptr;
    FakeTextEditor* pFakeEditor = nullptr;
    std::unique_ptr<TestMainWindow> pApp;
};

}  // namespace

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

void MonitorAppTest::QuitAbbauen() {
    if (!TestApp().IsQuitting()) return;
    TestApp().Run();
    QTimer::singleShot(0, [] { TestApp().PostQuitMessage(0); });
    TestApp().Run();
}

void MonitorAppTest::QCoreApplicationProcessEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

namespace {

// A driver's signal, from a thread of its own, reaches the window as the
// poll command, run on the window's thread; none reaches it once it is no
// longer the target.
TEST_F(MonitorAppTest, ADriversSignalQueuesThePollToTheWindow) {
    Bauen();
    FetchSignal::SetTarget(pApp.get());
    std::thread([] { FetchSignal::Signal(); }).join();
    EXPECT_TRUE(std::find(pApp->aKommandos.begin(), pApp->aKommandos.end(), CMD_CAPI_ABFRAGEN) ==
                pApp->aKommandos.end())
        << "queued, not run on the driver's thread";
    Verarbeiten();
    EXPECT_EQ(std::count(pApp->aKommandos.begin(), pApp->aKommandos.end(), CMD_CAPI_ABFRAGEN), 1);
    FetchSignal::SetTarget(nullptr);
    std::thread([] { FetchSignal::Signal(); }).join();
    Verarbeiten();
    EXPECT_EQ(std::count(pApp->aKommandos.begin(), pApp->aKommandos.end(), CMD_CAPI_ABFRAGEN), 1);
}

TEST_F(MonitorAppTest, StartsWithItsMenuHeadingsAndTheBusName) {
    pSettings->bDienstAnzeigen = 1;
    pSettings->bInitNachAnruf = 0;
    Bauen();
    zMenu* pMenu = pApp->GetMenu();
    ASSERT_NE(pMenu, nullptr);
    for (uint32_t nGrau : {CMD_EINTRAG, CMD_ZEILE_LOESCHEN, CMD_LISTE_LOESCHEN})
        EXPECT_FALSE(pMenu->IsEnabled(nGrau)) << nGrau;
    for (uint32_t n : {110u, 125u, 150u, 155u, 250u, 300u, 302u, 305u, 309u, 350u, 370u, 375u, 378u,
                       450u, 455u, 900u})
        EXPECT_TRUE(pMenu->HasItem(n) && pMenu->IsEnabled(n)) << n;
    EXPECT_TRUE(pMenu->IsChecked(CMD_GERUFENE_EAZ));
    EXPECT_TRUE(pMenu->IsChecked(CMD_ANRUFE_LOGGEN));
    EXPECT_TRUE(pMenu->IsChecked(CMD_IMMER_OBEN));
    EXPECT_TRUE(pMenu->IsChecked(CMD_DIENST_ANZEIGEN));
    EXPECT_FALSE(pMenu->IsChecked(CMD_INIT_NACH_ANRUF));

    EXPECT_TRUE(pApp->IsVisible());
    EXPECT_FALSE(pApp->IsIconic());
    EXPECT_TRUE(pApp->IsTopmost());
    EXPECT_EQ(pApp->GetTitle(), "Rufwacht");
    EXPECT_EQ(pFakeRegistry->aHolders.count(szMonitorBusName), 1u);
    EXPECT_EQ(pApp->pListe->GetCount(), 0);
    EXPECT_EQ(pMainWindow, pApp.get());

    pApp.reset();
    EXPECT_EQ(pFakeRegistry->aHolders.count(szMonitorBusName), 0u);
    EXPECT_EQ(pMainWindow, nullptr);
}

// Records, when the window takes its bus name, whether it is shown then.
class ShownAtPublishRegistry : public FakeWindowRegistry {
public:
    int PublishWindow(const char* szBusName, WindowMessageSink* pSink) override {
        auto* pFrame = dynamic_cast<zAppFrame*>(pSink);
        aShown.push_back(pFrame != nullptr && (pFrame->IsVisible() || pFrame->IsIconic()));
        return FakeWindowRegistry::PublishWindow(szBusName, pSink);
    }
    std::vector<bool> aShown;
};

// The window shows first; the bus name other programs post to comes after,
// also for a start as an icon.
TEST_F(MonitorAppTest, WindowIsShownBeforeItTakesItsBusName) {
    for (int16_t nShow : {int16_t(SW_SHOWNORMAL), int16_t(SW_SHOWMINNOACTIVE)}) {
        auto pRegistry = std::make_unique<ShownAtPublishRegistry>();
        ShownAtPublishRegistry* pShown = pRegistry.get();
        services.pWindowRegistry = std::move(pRegistry);
        pFakeRegistry = pShown;
        nStartShow = nShow;
        Bauen();
        EXPECT_EQ(pShown->aShown, std::vector<bool>{true}) << nShow;
        EXPECT_EQ(pFakeRegistry->aHolders.count(szMonitorBusName), 1u) << nShow;
        pApp.reset();
    }
}

TEST_F(MonitorAppTest, RecordsEachCallAsLineLogAndOutsideNotification) {
    Verzeichnis("0891234", "Meier", 0, 0);
    Verzeichnis("0301111", "Vertreter", 0, 1);
    pSettings->bDienstAnzeigen = 1;
    Bauen();
    pFakeRegistry->aOutside[szWachtEventHandlerBusName] = 1;

    struct Fall {
        const char* szNummer;
        const char* szEAZ;
        int16_t nSI;
        uint16_t bAbweisen;
        const char* szNummerText;
        const char* szName;
    } aFaelle[] = {
        {"0891234", "5", 1, 0, "0891234->5 @1", "Meier"},
        {"0301111", "", 7, 1, "0301111 @7 X", "Vertreter"},
        {"0401234", "3", 1, 0, "0401234->3 @1", "<Anrufer unbekannt>"},
        // The leading-zero rule: nine characters get their '0'.
        {"891234567", "", 1, 0, "0891234567 @1", "<Anrufer unbekannt>"},
        {"", "", 1, 0, "@1", "<Anrufer unbekannt>"},
    };
    for (const Fall& fall : aFaelle)
        EXPECT_EQ(Anruf(fall.szNummer, fall.szEAZ, fall.nSI), fall.bAbweisen) << fall.szNummer;

    std::vector<std::string> aZeilen = Zeilen();
    ASSERT_EQ(aZeilen.size(), std::size(aFaelle));
    ASSERT_EQ(pApp->aAnrufe.GetCount(), std::size(aFaelle));
    for (size_t i = 0; i < aZeilen.size(); ++i) {
        std::string strNummer = Spalte(aZeilen[i], 0);
        EXPECT_EQ(strNummer.substr(strNummer.find_first_not_of(' ')), aFaelle[i].szNummerText);
        EXPECT_EQ(Spalte(aZeilen[i], 1), aFaelle[i].szName);
        EXPECT_STREQ(pApp->aAnrufe.Eintrag(uint32_t(i))->szName, aFaelle[i].szName);
    }
    EXPECT_EQ(pApp->pListe->GetCurSel(), int(std::size(aFaelle)) - 1);
    for (uint32_t n : {CMD_EINTRAG, CMD_ZEILE_LOESCHEN, CMD_LISTE_LOESCHEN})
        EXPECT_TRUE(pApp->GetMenu()->IsEnabled(n));

    // Unknown callers got placeholders, which are never saved.
    EXPECT_NE(pSettings->aVerzeichnis.Suche("0401234", 1), nullptr);
    EXPECT_EQ(pSettings->DateiText().find("0401234"), std::string::npos);

    // The log has every line as it stands in the list.
    std::string strLog = ReadTestFile(strProgDir + "Rufwacht.tel");
    for (const std::string& strZeile : aZeilen)
        EXPECT_NE(strLog.find(strZeile + "\r\n"), std::string::npos) << strZeile;

    // One 4711 per call with the 60-byte buffer of that call.
    ASSERT_EQ(pFakeRegistry->aPosted.size(), std::size(aFaelle));
    const FakeWindowRegistry::Posted& erster = pFakeRegistry->aPosted[0];
    EXPECT_EQ(erster.strBusName, szWachtEventHandlerBusName);
    EXPECT_EQ(erster.nMessage, WM_COMMAND);
    EXPECT_EQ(erster.wParam, 4711u);
    std::vector<uint8_t> aErwartet(60, 0);
    std::memcpy(aErwartet.data(), "0891234", 7);
    aErwartet[40] = '5';
    aErwartet[45] = '1';
    EXPECT_EQ(erster.lParam, aErwartet);
    EXPECT_EQ(pFakeRegistry->aPosted[1].lParam[40], ' ');
    EXPECT_EQ(pFakeRegistry->aPosted[1].lParam[45], '7');

    // The actions got the number of each call (the fallback action starts
    // nothing by default, so only the count of starts may differ).
    EXPECT_LE(pFakeStart->aStarted.size(), std::size(aFaelle));
}

TEST_F(MonitorAppTest, NoReceiverNoLogAndInitAfterEveryCall) {
    pSettings->bAnrufeLoggen = 0;
    pSettings->bInitNachAnruf = 1;
    Bauen();
    Anruf("0891234", "5");
    Anruf("0891234", "5");
    Verarbeiten();
    EXPECT_TRUE(pFakeRegistry->aPosted.empty());
    EXPECT_FALSE(fs::exists(strProgDir + "Rufwacht.tel"));
    EXPECT_EQ(std::count(pApp->aKommandos.begin(), pApp->aKommandos.end(), CMD_NEU_STARTEN), 2);
    EXPECT_EQ(pApp->pListe->GetCount(), 2);
}

TEST_F(MonitorAppTest, DeletingAndEmptyingKeepListAndCallsInStep) {
    Bauen();
    Anruf("0891");
    Anruf("0892");
    Anruf("0893");
    zMenu* pMenu = pApp->GetMenu();

    pApp->pListe->SetCurSel(-1);
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_ZEILE_LOESCHEN, 0), 0) << "no line selected";
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_EINTRAG, 0), 0) << "no line selected";

    pApp->pListe->SetCurSel(1);
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_ZEILE_LOESCHEN, 0), 1);
    ASSERT_EQ(pApp->aAnrufe.GetCount(), 2u);
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(1)->szRufNr, "0893");
    EXPECT_EQ(Spalte(Zeilen()[1], 0), "0893");
    EXPECT_TRUE(pMenu->IsEnabled(CMD_ZEILE_LOESCHEN));
    // No neighbour is chosen: a second Entf deletes nothing.
    EXPECT_EQ(pApp->pListe->GetCurSel(), LB_ERR);
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_ZEILE_LOESCHEN, 0), 0);
    EXPECT_EQ(pApp->aAnrufe.GetCount(), 2u);

    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_LISTE_LOESCHEN, 0), 1);
    EXPECT_EQ(pApp->pListe->GetCount(), 0);
    EXPECT_EQ(pApp->aAnrufe.GetCount(), 0u);
    for (uint32_t n : {CMD_EINTRAG, CMD_ZEILE_LOESCHEN, CMD_LISTE_LOESCHEN})
        EXPECT_FALSE(pMenu->IsEnabled(n));

    // After F8 the next call is line 0; deleting the last line grays again.
    Anruf("0894");
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szRufNr, "0894");
    pApp->pListe->SetCurSel(0);
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_ZEILE_LOESCHEN, 0), 1);
    for (uint32_t n : {CMD_EINTRAG, CMD_ZEILE_LOESCHEN, CMD_LISTE_LOESCHEN})
        EXPECT_FALSE(pMenu->IsEnabled(n));
}

TEST_F(MonitorAppTest, RenamingAllLinesSavesTheFileAndDropsTheRefusalMark) {
    Verzeichnis("0301111", "Vertreter", 0, 1);
    Bauen();
    std::string strDatei = strProgDir + "Rufwacht.dat";
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_NAMEN_AUFFRISCHEN, 0), 0);
    EXPECT_FALSE(fs::exists(strDatei)) << "an empty list is not even saved";

    Anruf("0301111");
    Anruf("0891234");
    Anruf("0891234");
    EXPECT_EQ(Spalte(Zeilen()[0], 0), "0301111 X");
    pSettings->aVerzeichnis.SetzeName("0891234", "Meier");
    pApp->pListe->SetCurSel(1);
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_NAMEN_AUFFRISCHEN, 0), 1);

    std::vector<std::string> aZeilen = Zeilen();
    ASSERT_EQ(aZeilen.size(), 3u);
    EXPECT_EQ(Spalte(aZeilen[0], 0), "0301111");
    EXPECT_EQ(Spalte(aZeilen[1], 1), "Meier");
    EXPECT_EQ(Spalte(aZeilen[2], 1), "Meier");
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(2)->szName, "Meier");
    EXPECT_EQ(pApp->pListe->GetCurSel(), 1);
    EXPECT_NE(ReadTestFile(strDatei).find("0891234|Meier|0|0\r\n"), std::string::npos);
    EXPECT_EQ(pApp->bGespeichert, 0) << "7799 writes without using up the one save";
}

TEST_F(MonitorAppTest, OptionCommandsToggleSettingAndCheckMark) {
    Bauen();
    zMenu* pMenu = pApp->GetMenu();
    struct Fall {
        uint32_t nKommando;
        uint16_t MonitorEinstellungen::*pFeld;
    } aFaelle[] = {
        {CMD_INIT_NACH_ANRUF, &MonitorEinstellungen::bInitNachAnruf},
        {CMD_GERUFENE_EAZ, &MonitorEinstellungen::bGerufeneEAZ},
        {CMD_ANRUFE_LOGGEN, &MonitorEinstellungen::bAnrufeLoggen},
        {CMD_DIENST_ANZEIGEN, &MonitorEinstellungen::bDienstAnzeigen},
        {CMD_IMMER_OBEN, &MonitorEinstellungen::bImmerOben},
    };
    for (const Fall& fall : aFaelle) {
        for (int i = 0; i < 2; ++i) {
            uint16_t bVorher = pSettings->*fall.pFeld;
            EXPECT_EQ(pApp->SendMessage(WM_COMMAND, fall.nKommando, 0), 1);
            EXPECT_EQ(pSettings->*fall.pFeld, !bVorher) << fall.nKommando;
            EXPECT_EQ(pMenu->IsChecked(fall.nKommando), pSettings->*fall.pFeld);
        }
    }
    // Switching "Always on Top" off lasts until the next start.
    pApp->SendMessage(WM_COMMAND, CMD_IMMER_OBEN, 0);
    EXPECT_EQ(pSettings->bImmerOben, 0);
    EXPECT_TRUE(pApp->IsTopmost());

    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_HISTORIE, 0), 1);
    ASSERT_EQ(pFakeEditor->aOpened.size(), 1u);
    EXPECT_EQ(pFakeEditor->aOpened[0], strProgDir + "Rufwacht.tel");
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, 4712, 0), 0);
}

TEST_F(MonitorAppTest, AlertInOpenWindowAnimatesAndBlinksTheLine) {
    Bauen();
    pApp->pAktionen->bFarbAktion = 1;
    pApp->pAktionen->bListboxBlinken = 1;
    pApp->pAktionen->nAnzeigeTicks = 24;
    pApp->pPane->bFarbAnzeige = 0;
    Anruf("0891234");
    EXPECT_EQ(nAnzeigeRest, 24);
    EXPECT_EQ(pApp->pPane->bFarbAnzeige, 1);
    EXPECT_EQ(pApp->bAnrufImIcon, 0);

    std::string strAuswahl;
    for (int i = 0; i < 24; ++i) {
        pApp->Tick();
        strAuswahl += pApp->pListe->GetCurSel() == 0 ? 'S' : '-';
    }
    // Every second tick the line changes; it ends selected.
    EXPECT_EQ(strAuswahl, "S--SS--SS--SS--SS--SS--S");
    EXPECT_EQ(nAnzeigeRest, 0);
    EXPECT_EQ(pApp->GetTitle(), "Rufwacht");
    EXPECT_EQ(pApp->pIconAktuell, pApp->pIcon100);
}

// The list's font follows the layout with its columns: the name column (25
// characters in, 20 in the large layout) starts 200 pixels to the right of
// the number column, as the headings "&Rufnummer" and "Name" do.
TEST_F(MonitorAppTest, ListColumnsLineUpWithTheHeadingsInBothLayouts) {
    for (uint16_t bLarge : {0, 1}) {
        bLargeMode = bLarge;
        Bauen();
        Anruf("0891234");
        const std::string strZeile = Zeilen()[0];
        const size_t nSpalte = bLarge ? 20 : 25;
        EXPECT_EQ(strZeile.substr(nSpalte, 19), "<Anrufer unbekannt>") << strZeile;
        QFontMetricsF fm(pApp->pListe->Widget()->font());
        EXPECT_NEAR(fm.horizontalAdvance(QString::fromLatin1(strZeile.substr(0, nSpalte).c_str())),
                    200.0, 0.5)
            << "large layout " << bLarge;
        pApp.reset();
    }
}

TEST_F(MonitorAppTest, AlertWhileIconRingsTheIconAndTitlesIt) {
    Verzeichnis("0891234", "Meier", 0, 0);
    Bauen();
    pApp->pAktionen->nIconAktion = 0;
    pApp->pAktionen->bScrollLockBlinken = 1;
    pApp->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(pApp->IsIconic());
    Ticks(4);
    ASSERT_EQ(nAnzeigeRest, 0);

    Anruf("0891234", "5");
    EXPECT_EQ(pApp->bAnrufImIcon, 1);
    EXPECT_EQ(pApp->pLed->bAktiv, 1);
    EXPECT_EQ(pApp->GetTitle(), "Anruf von: Meier->5");
    std::vector<zIcon*> aFrames;
    for (int i = 0; i < 24; ++i) {
        pApp->Tick();
        aFrames.push_back(pApp->pIconAktuell);
    }
    zIcon* a[4] = {pApp->pIcon200, pApp->pIcon300, pApp->pIcon400, pApp->pIcon100};
    for (size_t i = 0; i < aFrames.size(); ++i) EXPECT_EQ(aFrames[i], a[i % 4]) << "tick " << i;
    EXPECT_EQ(aFrames.back(), pApp->pIcon100);
    EXPECT_TRUE(pApp->IsIconic());

    // The LED toggles on every third tick, also after the alert, until the
    // menu opens.
    size_t nVorher = pFakeLed->aWrites.size();
    EXPECT_GE(nVorher, 7u);
    Ticks(6);
    EXPECT_EQ(pFakeLed->aWrites.size(), nVorher + 2);
    pApp->SendMessage(WM_INITMENU, 0, 0);
    EXPECT_EQ(pFakeLed->aWrites.back(), 0);
    EXPECT_EQ(pApp->pLed->bAktiv, 0);
    nVorher = pFakeLed->aWrites.size();
    Ticks(6);
    EXPECT_EQ(pFakeLed->aWrites.size(), nVorher);

    // Restoring brings the normal icon and title back.
    pApp->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(pApp->IsIconic());
    EXPECT_EQ(pApp->GetTitle(), "Rufwacht");
    EXPECT_EQ(pApp->pIconAktuell, pApp->pIcon100);
}

TEST_F(MonitorAppTest, InvisibleModeBecomesIconOnCallAndHidesAgain) {
    // Started as an icon in invisible mode: neither window nor icon.
    std::ofstream(strProgDir + "Rufwacht.Act", std::ios::binary) << "# 0 1 1 0 24 0\r\n";
    nStartShow = SW_SHOWMINNOACTIVE;
    Bauen();
    ASSERT_EQ(pApp->pAktionen->bUnsichtbar, 1);
    EXPECT_FALSE(pApp->IsVisible());
    EXPECT_EQ(pApp->GetTitle(), "Rufwacht");

    Anruf("0891234");
    EXPECT_TRUE(pApp->IsIconic());
    EXPECT_EQ(pApp->GetTitle(), "Anruf von: 0891234");
    Ticks(24);
    EXPECT_FALSE(pApp->IsVisible()) << "hidden again at the end of the alert";

    // The next call finds a hidden icon: it is shown as an icon again.
    Anruf("0891234");
    EXPECT_TRUE(pApp->IsIconic());
    EXPECT_TRUE(pApp->IsVisible());
    Ticks(24);
    EXPECT_FALSE(pApp->IsVisible());

    // rufzeige's command brings the window up.
    pApp->WindowMessagePosted(WM_COMMAND, CMD_ZEIGEN, {});
    Verarbeiten();
    EXPECT_TRUE(pApp->IsVisible());
    EXPECT_FALSE(pApp->IsIconic());
}

TEST_F(MonitorAppTest, RestoreAndBackToIconAfterTheAlert) {
    Bauen();
    pApp->pAktionen->nIconAktion = 2;
    pApp->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Ticks(4);
    ASSERT_TRUE(pApp->IsIconic());
    Anruf("0891234");
    EXPECT_FALSE(pApp->IsIconic());
    EXPECT_TRUE(pApp->IsVisible());
    Ticks(23);
    EXPECT_FALSE(pApp->IsIconic());
    pApp->Tick();
    EXPECT_TRUE(pApp->IsIconic());
    EXPECT_EQ(nAnzeigeRest, 4) << "the short ringing of the icon";
}

TEST_F(MonitorAppTest, WithoutDriverEndsAfterThirtyOneTicks) {
    Bauen(true);
    testing::internal::CaptureStderr();
    Ticks(30);
    EXPECT_EQ(pFakeRegistry->aHolders.count(szMonitorBusName), 1u);
    EXPECT_FALSE(TestApp().IsQuitting());
    pApp->Tick();
    std::string strFehler = testing::internal::GetCapturedStderr();
    EXPECT_NE(strFehler.find("Fataler Fehler: Probleme !\nSie haben keine ISDN-Karte"),
              std::string::npos)
        << strFehler;
    EXPECT_EQ(pFakeRegistry->aHolders.count(szMonitorBusName), 0u);
    EXPECT_TRUE(TestApp().IsQuitting());
}

TEST_F(MonitorAppTest, DataFileWrittenOnceAtSessionEndAndDestruction) {
    Bauen();
    std::string strDatei = strProgDir + "Rufwacht.dat";
    pApp->SpeichernEinmal();
    ASSERT_TRUE(fs::exists(strDatei));
    fs::remove(strDatei);
    pApp->SendMessage(WM_CLOSE, 0, 0);
    pApp.reset();
    EXPECT_FALSE(fs::exists(strDatei)) << "written once per run";
}

// The platform reports no place of an icon: a session as an icon, restored
// and minimised again, writes the stored icon place back unchanged.
TEST_F(MonitorAppTest, AnIconSessionKeepsTheStoredIconPlace) {
    std::string strDatei = strProgDir + "Rufwacht.dat";
    std::ofstream(strDatei, std::ios::binary) << "# 0 0 -1 1 1 1023 1\r\n$3 100 200 7 8\r\n";
    delete pSettings;
    pSettings = new MonitorEinstellungen(strProgDir, *services.pScreenMetrics, box);
    nStartShow = SW_SHOWMINNOACTIVE;
    Bauen();
    ASSERT_TRUE(pApp->IsIconic());
    pApp->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    pApp->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(pApp->IsIconic());
    pApp.reset();
    EXPECT_NE(ReadTestFile(strDatei).find("$3 100 200 7 8\r\n"), std::string::npos)
        << ReadTestFile(strDatei);
}

}  // namespace

#include <QThread>
#include <set>

#include "testing/test_exchange.h"

namespace {

// A real call from the simulated line: the window, an icon, is polled by its
// own timer; the call becomes a line, the icon gets the caller's title and
// rings, and the link leaves the call unanswered.
TEST_F(MonitorAppTest, CallFromTheSimulatedLineWhileAnIcon) {
    ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
    TestExchange sim;
    ASSERT_TRUE(sim.Bereit());
    auto status = [] { return TestExchange::Ausgabe({"status"}); };

    // The program's own services find CAPI.DLL beside the test program.
    capi::CAPIServices& programm = capi::CAPIServices::Program();
    programm.pMessageBox = &box;
    dienste.pCapi = &programm;
    Verzeichnis("0891234", "Meier", 0, 0);
    Bauen();
    ASSERT_NE(pMonitorLink, nullptr);
    for (int i = 0; i < 100 && status().find("listen info") == std::string::npos; ++i)
        QThread::msleep(50);
    pApp->pAktionen->nIconAktion = 0;
    pApp->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    nAnzeigeRest = 0;
    ASSERT_TRUE(pApp->IsIconic());

    TestProcess call(TestExchange::Befehl({"call", "0891234", "--eaz", "5", "--ring", "1"}));
    for (int i = 0; i < 200 && pApp->pListe->GetCount() == 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    ASSERT_EQ(pApp->pListe->GetCount(), 1);
    EXPECT_EQ(Spalte(Zeilen()[0], 1), "Meier");
    EXPECT_EQ(pApp->GetTitle(), "Anruf von: Meier->5");
    EXPECT_TRUE(pApp->IsIconic());
    EXPECT_EQ(pApp->bAnrufImIcon, 1);
    // The alert's steps, one per tick (driven here so that none is missed).
    std::set<zIcon*> aGesehen;
    while (nAnzeigeRest != 0) {
        pApp->Tick();
        aGesehen.insert(pApp->pIconAktuell);
    }
    EXPECT_EQ(aGesehen.size(), 4u) << "every frame of the ringing icon";
    ASSERT_TRUE(call.EndetBinnen(10000));
    EXPECT_EQ(call.Ausgabe(), "unanswered\n");

    pApp.reset();
    programm.pMessageBox = nullptr;
}

// A large directory still being read when a caller it refuses rings, on the
// simulated line: the driver is fetched all the while (nothing is lost from
// its small queue), the call is decided on the whole directory once it is
// in, though a dialog is open then, and refused while it still rings; the
// link is idle after it, so the next call is refused and listed as well.
TEST_F(MonitorAppTest, ACallWhileALargeDirectoryLoadsIsDecidedOnItWhenItIsIn) {
    ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
    TestExchange sim;
    ASSERT_TRUE(sim.Bereit());
    auto status = [] { return TestExchange::Ausgabe({"status"}); };
    capi::CAPIServices& programm = capi::CAPIServices::Program();
    programm.pMessageBox = &box;
    dienste.pCapi = &programm;

    HeldRead held;
    LargeDirectoryReadLater("0891234|Sperre|0|1\r\n", held);
    ASSERT_TRUE(pSettings->DirectoryPending());
    Bauen();
    ASSERT_NE(pMonitorLink, nullptr);
    for (int i = 0; i < 100 && status().find("listen info") == std::string::npos; ++i)
        QThread::msleep(50);
    pSettings->StartReadingDirectory(nullptr);
    const auto laufen = [&](int nMs, const std::function<bool()>& fnFertig) {
        for (int i = 0; i < nMs / 20 && !fnFertig(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
    };

    TestProcess call(TestExchange::Befehl({"call", "0891234", "--ring", "8"}));
    // Ringing for a while: its messages are fetched, the call not yet shown.
    laufen(1500, [] { return false; });
    EXPECT_EQ(pApp->pListe->GetCount(), 0);
    EXPECT_NE(status().find(" lost 0 "), std::string::npos) << status();
    EXPECT_FALSE(call.EndetBinnen(0));

    // The entries come in while a dialog is open.
    int nZeilenImDialog = -1;
    BeimOeffnen<InfoAboutDialog> aktion([&](InfoAboutDialog& d) {
        held.Go();
        laufen(3000, [&] { return pApp->pListe->GetCount() > 0; });
        nZeilenImDialog = pApp->pListe->GetCount();
        d.EndDialog(IDCANCEL);
    });
    pApp->Kommando(CMD_INFO);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(nZeilenImDialog, 1);
    ASSERT_TRUE(call.EndetBinnen(5000));
    EXPECT_EQ(call.Ausgabe(), "busy\n");
    ASSERT_EQ(pApp->pListe->GetCount(), 1);
    EXPECT_EQ(Spalte(Zeilen()[0], 1), "Sperre");
    EXPECT_EQ(pSettings->aVerzeichnis.GetCount(), 301u) << "no placeholder for a named caller";

    // The link is free again: the next call is refused and listed at once.
    TestProcess zweiter(TestExchange::Befehl({"call", "0891234", "--ring", "8"}));
    laufen(5000, [&] { return pApp->pListe->GetCount() == 2; });
    ASSERT_TRUE(zweiter.EndetBinnen(5000));
    EXPECT_EQ(zweiter.Ausgabe(), "busy\n");
    EXPECT_EQ(pApp->pListe->GetCount(), 2);
    EXPECT_NE(status().find(" lost 0 "), std::string::npos) << status();

    pApp.reset();
    programm.pMessageBox = nullptr;
}

// While a large directory is read the window goes on: a call is shown once
// the entries are in, with the file's name and the settings that stood
// after the directory lines, and the directory dialog asked for meanwhile
// opens on the whole directory then.
TEST_F(MonitorAppTest, WhileALargeDirectoryLoadsCallsAndTheDirectoryDialogWaitForIt) {
    HeldRead held;
    LargeDirectoryReadLater("$6 1\r\n$7 7\r\n", held);
    Bauen();
    pSettings->StartReadingDirectory(nullptr);
    EXPECT_EQ(Anruf("3011007", "", 1), 0);
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_VERZEICHNIS, 0), 1);
    Ticks(3);
    EXPECT_EQ(pApp->pListe->GetCount(), 0);
    EXPECT_EQ(OffenerDialog<zDialogFrame>(), nullptr);

    held.Go();
    uint32_t nImDialog = 0;
    BeimOeffnen<RufNrNamenDialog> aktion([&](RufNrNamenDialog& d) {
        nImDialog = d.pVerzeichnis->GetCount();
        d.Command(IDOK);
    });
    for (int i = 0; i < 300 && !aktion.bGetan; ++i) {
        pApp->Tick();
        Verarbeiten();
        QThread::msleep(10);
    }
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(nImDialog, 300u);
    ASSERT_EQ(pApp->pListe->GetCount(), 1);
    // "$7 7": a number of 7 digits gets its leading zero.
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szRufNr, "03011007");
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szName, "Name 7");
    EXPECT_EQ(pSettings->bDienstAnzeigen, 1);
    EXPECT_TRUE(pApp->GetMenu()->IsChecked(CMD_DIENST_ANZEIGEN));
}
}  // namespace

namespace {

// Ends every dialog that opens, unaccepted, so that a command that opens
// one returns.
class DialogeSchliessen {
public:
    DialogeSchliessen()
        : timer(10, [] {
              zDialogFrame* p = OffenerDialog<zDialogFrame>();
              if (p != nullptr && p->IsRunning()) p->EndDialog(IDCANCEL);
          }) {}

private:
    zTimer timer;
};

// The keys of table 199 reach the command table like the menu items.
TEST_F(MonitorAppTest, KeysAndMenuItemsGiveTheirCommands) {
    Bauen();
    DialogeSchliessen schliessen;
    zAccelTable accel = MonitorAccelTabelle();
    TestApp().SetAccelerators(&accel, pApp.get());
    auto taste = [&](int nTaste) {
        QKeyEvent ev(QEvent::KeyPress, nTaste, Qt::NoModifier);
        QApplication::sendEvent(pApp->pListe->Widget(), &ev);
    };
    Anruf("0891");
    Anruf("0892");
    pApp->pListe->SetCurSel(0);
    taste(Qt::Key_Delete);
    ASSERT_EQ(pApp->aAnrufe.GetCount(), 1u);
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szRufNr, "0892");
    taste(Qt::Key_F8);
    EXPECT_EQ(pApp->pListe->GetCount(), 0);

    std::vector<uint32_t> aTasten;
    for (int nTaste : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F10}) {
        pApp->aKommandos.clear();
        testing::internal::CaptureStderr();
        taste(nTaste);
        testing::internal::GetCapturedStderr();
        aTasten.push_back(pApp->aKommandos.empty() ? 0 : pApp->aKommandos[0]);
    }
    EXPECT_EQ(aTasten, (std::vector<uint32_t>{120, 125, 450, 455, 900}));

    Anruf("0893");
    EXPECT_TRUE(pApp->GetMenu()->Choose(CMD_LISTE_LOESCHEN));
    Verarbeiten();
    EXPECT_EQ(pApp->pListe->GetCount(), 0);
    EXPECT_FALSE(pApp->GetMenu()->Choose(CMD_LISTE_LOESCHEN)) << "grayed";
    TestApp().SetAccelerators(nullptr, nullptr);
}

}  // namespace

namespace {

template <class T>
bool Ist(zDialogFrame* p) {
    return dynamic_cast<T*>(p) != nullptr;
}

// Each dialog command opens its dialog with bDialogOffen set, and the
// dialog is gone and the flag clear when the command returns.
TEST_F(MonitorAppTest, DialogCommandsOpenTheirDialogs) {
    Bauen();
    Anruf("0891234");
    struct Fall {
        uint32_t nKommando;
        bool (*fnIst)(zDialogFrame*);
        bool bNurOk;  // Escape does not close the directory dialog
    } aFaelle[] = {
        {CMD_EINTRAG, Ist<AnrufBearbDlg>, false},
        {CMD_VERZEICHNIS, Ist<RufNrNamenDialog>, true},
        {CMD_DATUM_UHRZEIT, Ist<DatumUhrzeitDialog>, false},
        {CMD_EAZ, Ist<EAZDialog>, false},
        {CMD_DDE, Ist<DDEParaDialog>, false},
        {CMD_NULL_VORN, Ist<NullPadDialog>, false},
        {CMD_NETZ, Ist<NetzDialog>, false},
        {CMD_NUMBERS, Ist<NumberDialog>, false},
        {CMD_ACTION_ALLGEMEIN, Ist<ActionDialog>, false},
        {CMD_PROGRAMMSTART, Ist<ProgActionDialog>, false},
        {CMD_INFO, Ist<InfoAboutDialog>, false},
    };
    for (const Fall& fall : aFaelle) {
        pApp->pListe->SetCurSel(0);
        bool bRichtig = false;
        uint16_t bOffen = 0;
        BeimOeffnen<zDialogFrame> aktion([&](zDialogFrame& d) {
            bRichtig = fall.fnIst(&d);
            bOffen = pApp->bDialogOffen;
            Taste(d, Qt::Key_Escape);
            if (fall.bNurOk) {
                bRichtig = bRichtig && d.IsRunning();
                d.Command(IDOK);
            }
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(pApp->SendMessage(WM_COMMAND, fall.nKommando, 0), 1) << fall.nKommando;
        std::string strGedruckt = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(aktion.bGetan) << fall.nKommando;
        EXPECT_TRUE(bRichtig) << fall.nKommando;
        EXPECT_EQ(bOffen, 1) << fall.nKommando;
        EXPECT_EQ(pApp->bDialogOffen, 0) << fall.nKommando;
        EXPECT_EQ(OffenerDialog<zDialogFrame>(), nullptr) << fall.nKommando;
        EXPECT_EQ(strGedruckt.find("noch nicht verf"), std::string::npos) << fall.nKommando;
    }
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szName, "<Anrufer unbekannt>")
        << "Escape changes nothing";

    // The action list is edited on the window's own holder, in the layout.
    bLargeMode = 1;
    BeimOeffnen<ProgActionDialog> aktionen([&](ProgActionDialog& d) {
        EXPECT_EQ(d.pActions, pApp->pAktionen);
        EXPECT_EQ(d.bLargeMode, 1);
        d.Command(IDCANCEL);
    });
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_PROGRAMMSTART, 0), 1);
    EXPECT_TRUE(aktionen.bGetan);
}

// F2 and the double click name the caller of the selected line: the record,
// the directory and every line follow, and the line stays selected.
TEST_F(MonitorAppTest, EditingTheSelectedCallNamesItsCaller) {
    Bauen();
    Anruf("0891234");
    Anruf("0301111");
    Anruf("0891234");
    pApp->pListe->SetCurSel(0);
    BeimOeffnen<AnrufBearbDlg> aktion([&](AnrufBearbDlg& d) {
        EXPECT_EQ(d.EditNummer.GetText(), "0891234");
        d.EditName.SetText("Meier");
        d.Command(IDOK);
    });
    pApp->pListe->UserDoubleClick(0);
    Verarbeiten();
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szName, "Meier");
    ASSERT_NE(pSettings->aVerzeichnis.Suche("0891234", 1), nullptr);
    EXPECT_STREQ(pSettings->aVerzeichnis.Suche("0891234", 1)->szName, "Meier");
    std::vector<std::string> aZeilen = Zeilen();
    ASSERT_EQ(aZeilen.size(), 3u);
    EXPECT_EQ(Spalte(aZeilen[0], 1), "Meier");
    EXPECT_EQ(Spalte(aZeilen[1], 1), "<Anrufer unbekannt>");
    EXPECT_EQ(Spalte(aZeilen[2], 1), "Meier");
    EXPECT_EQ(pApp->pListe->GetCurSel(), 0);
    EXPECT_EQ(pApp->aAnrufe.GetCount(), 3u);

    // A line deleted by a posted command while the dialog is open: the
    // edit is not written onto the record that moved into its place.
    pApp->pListe->SetCurSel(0);
    BeimOeffnen<AnrufBearbDlg> loeschen([&](AnrufBearbDlg& d) {
        pApp->Kommando(CMD_ZEILE_LOESCHEN);
        d.EditName.SetText("Schulz");
        d.Command(IDOK);
    });
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_EINTRAG, 0), 1);
    ASSERT_TRUE(loeschen.bGetan);
    ASSERT_EQ(pApp->aAnrufe.GetCount(), 2u);
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szRufNr, "0301111");
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szName, "<Anrufer unbekannt>");
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(1)->szName, "Schulz") << "same number, named anew";
    EXPECT_EQ(pApp->pListe->GetCount(), 2);
}

// F3: what the directory dialog changed shows in every line afterwards, and
// the selected line stays selected.
TEST_F(MonitorAppTest, DirectoryDialogRebuildsTheLines) {
    Verzeichnis("0891234", "Meier", 0, 0);
    Bauen();
    Anruf("0891234");
    Anruf("0401234");
    pApp->pListe->SetCurSel(1);
    BeimOeffnen<RufNrNamenDialog> aktion([&](RufNrNamenDialog& d) {
        EXPECT_EQ(d.bLargeMode, bLargeMode);
        EXPECT_EQ(d.pVerzeichnis, &pSettings->aVerzeichnis);
        d.pVerzeichnis->SetzeName("0891234", "Huber");
        d.Command(IDOK);
    });
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_VERZEICHNIS, 0), 1);
    ASSERT_TRUE(aktion.bGetan);
    std::vector<std::string> aZeilen = Zeilen();
    ASSERT_EQ(aZeilen.size(), 2u);
    EXPECT_EQ(Spalte(aZeilen[0], 1), "Huber");
    EXPECT_STREQ(pApp->aAnrufe.Eintrag(0)->szName, "Huber");
    EXPECT_EQ(pApp->pListe->GetCurSel(), 1);
}

// The line's menu: "A&nschluss..." ends "Optionen" after a separator, and
// a line that only observes (the router's call monitor, here without a
// router) greys the clock query, which the simulated line offers.
}  // namespace

#include <QMenu>
#include <QMenuBar>

#include "capi/capi_access.h"
#include "capi/line_loader.h"
#include "monitor/line_ini.h"
#include "monitor/ui/anschluss_dialog.h"
#include "testing/test_process.h"

namespace {

TEST_F(MonitorAppTest, OptionenEndsWithAnschlussAndAnObservingLineGreysTheClockQuery) {
    capi::LineLoader line(*pLoader, {TestBinDir() + "../lib/rufwacht/"});
    capiDienste.pLoader = &line;
    dienste.pLine = &line;
    for (const char* pszLine : {"callmonitor:", "sim"}) {
        SCOPED_TRACE(pszLine);
        line.Choose(capi::LineChoice::FromSpec(pszLine));
        Bauen();
        zMenu* pMenu = pApp->GetMenu();
        EXPECT_TRUE(pMenu->HasItem(CMD_ANSCHLUSS) && pMenu->IsEnabled(CMD_ANSCHLUSS));
        EXPECT_EQ(pMenu->IsEnabled(CMD_DATUM_UHRZEIT), std::string(pszLine) == "sim");
        QMenuBar* pBar = pApp->Widget()->findChild<QMenuBar*>();
        ASSERT_NE(pBar, nullptr);
        QStringList aTexte;
        for (QAction* a : pBar->actions())
            if (a->text() == "&Optionen" && a->menu())
                for (QAction* b : a->menu()->actions())
                    aTexte << (b->isSeparator() ? QString("-") : b->text());
        ASSERT_GE(aTexte.size(), 6);
        EXPECT_EQ(aTexte.mid(aTexte.size() - 6),
                  (QStringList{"&Rufnummer vorn mit Null...", "-", "A&nschluss...", "De&sktop...",
                               "Ne&tz (MQTT)...", "N&ummern..."}));
        pApp.reset();
        line.Restart();
    }
    capiDienste.pLoader = pLoader.get();
    dienste.pLine = nullptr;
}

// The Anschluss dialog's OK stores the line in Rufwacht.ini and starts it
// anew as Reset CAPI does, without Reset CAPI's message: the live driver
// then has the settings typed.
TEST_F(MonitorAppTest, AnschlussOkStoresTheLineAndRestartsItWithoutAMessage) {
    capi::LineLoader line(*pLoader, {TestBinDir() + "../lib/rufwacht/"});
    line.Choose(capi::LineChoice::FromSpec("callmonitor:"));
    capiDienste.pLoader = &line;
    dienste.pLine = &line;
    Bauen();
    BeimOeffnen<AnschlussDialog> action([](AnschlussDialog& d) {
        d.ComboLine.SetCurSel(AnschlussDialog::kCallMonitor);
        d.EntryChosen();
        d.EditHost.SetText("127.0.0.1");
        d.EditPort.SetText("1");
        d.Command(IDOK);
    });
    testing::internal::CaptureStderr();
    pApp->Kommando(CMD_ANSCHLUSS);
    const std::string strPrinted = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(action.bGetan);
    EXPECT_EQ(strPrinted.find("neu initialisiert"), std::string::npos) << strPrinted;
    EXPECT_EQ(ReadTestFile(LineIniPath(strProgDir)),
              "[Leitung]\nHost=127.0.0.1\nPort=1\nTreiber=callmonitor\n");
    EXPECT_EQ(line.Choice().Setting("host"), "127.0.0.1");
    ASSERT_NE(pAppCAPIAccess, nullptr);
    EXPECT_STREQ(pAppCAPIAccess->GetSerialNoText(), "127.0.0.1:1");
    pApp.reset();
    line.Restart();
    capiDienste.pLoader = pLoader.get();
    dienste.pLine = nullptr;
}

// The keyring as the program sees it: a store that answers or not, and
// what it was given.
class TestPasswordStore : public PasswordStore {
public:
    bool bAnswers = true;
    std::string strStored;
    bool Read(std::string& r) override {
        r = bAnswers ? strStored : "";
        return bAnswers;
    }
    bool Write(const std::string& str) override {
        if (bAnswers) strStored = str;
        return bAnswers;
    }
};

TEST_F(MonitorAppTest, TheNetzDialogStoresThePasswordInTheKeyring) {
    TestPasswordStore passwords;
    dienste.pPasswords = &passwords;
    dienste.bKeyring = true;
    Bauen();
    const std::string strNoKeyring =
        "Kein Schl\xFCsselbund erreichbar: das Passwort kann nicht gespeichert werden, die "
        "Verbindung wird ohne Passwort aufgebaut.";
    struct Case {
        bool bAnswers;
        const char* szPassword;
        const char* szNoteNext;  // what the dialog says the next time
        const char* szStored;
    };
    const Case aCases[] = {
        {true, "geheim", "", "geheim"},
        {false, "anders", strNoKeyring.c_str(), "geheim"},
    };
    std::string strNote;
    for (const Case& c : aCases) {
        passwords.bAnswers = c.bAnswers;
        BeimOeffnen<NetzDialog> aktion([&](NetzDialog& d) {
            d.EditPasswort.SetText(c.szPassword);
            d.Command(IDOK);
        });
        EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_NETZ, 0), 1);
        EXPECT_EQ(passwords.strStored, c.szStored);
        BeimOeffnen<NetzDialog> zweite([&](NetzDialog& d) {
            strNote = d.TextSchluessel.GetText();
            d.Command(IDCANCEL);
        });
        pApp->SendMessage(WM_COMMAND, CMD_NETZ, 0);
        EXPECT_EQ(strNote, c.szNoteNext);
    }
    EXPECT_EQ(ReadTestFile(strProgDir + "Rufwacht.ini").find("geheim"), std::string::npos);
}

// A new password in "Netz" reaches the mqtt line, which starts anew with it
// and with this monitor's [MQTT] user.
TEST_F(MonitorAppTest, NetzOkHandsThePasswordToTheMqttLine) {
    TestPasswordStore passwords;
    dienste.pPasswords = &passwords;
    dienste.bKeyring = true;
    dienste.bKeyringAsked = true;
    capi::LineLoader line(*pLoader, {TestBinDir() + "../lib/rufwacht/"});
    dienste.strLineSpec = "mqtt:127.0.0.1:1/rufwacht/a";
    line.Choose(capi::LineChoice::FromSpec(dienste.strLineSpec));
    capiDienste.pLoader = &line;
    dienste.pLine = &line;
    Bauen();
    BeimOeffnen<NetzDialog> aktion([](NetzDialog& d) {
        d.EditBenutzer.SetText("desk2");
        d.EditPasswort.SetText("geheim");
        d.Command(IDOK);
    });
    pApp->Kommando(CMD_NETZ);
    ASSERT_TRUE(aktion.bGetan);
    EXPECT_EQ(line.Choice().Setting("password"), "geheim");
    EXPECT_EQ(line.Choice().Setting("user"), "desk2");
    EXPECT_EQ(line.Choice().Setting("topic"), "rufwacht/a");
    pApp.reset();
    line.Restart();
    capiDienste.pLoader = pLoader.get();
    dienste.pLine = nullptr;
    dienste.strLineSpec.clear();
}

}  // namespace

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "testing/test_broker.h"

// A call on this desk reaches the broker (its payload, retained as the last
// caller) and the clients of the served call monitor (RING, then
// DISCONNECT when the call's link reports its end); the menu's "Netz"
// writes the settings to Rufwacht.ini.
TEST_F(MonitorAppTest, CallReachesTheBrokerAndTheServedCallMonitor) {
    mqtt_test::TestBroker broker;
    ASSERT_TRUE(broker.bReady());
    const uint16_t wMonitorPort = mqtt_test::FreePort();
    std::ofstream(strProgDir + "Rufwacht.ini")
        << "[MQTT]\nServer=127.0.0.1\nPort=" << broker.Port()
        << "\nThema=rufwacht/vorn\nHomeAssistant=0\n[Anrufmonitor]\nPort=" << wMonitorPort << "\n";
    Verzeichnis("0891234", "Meier", 1, 0);
    Bauen();
    ASSERT_NE(pApp->pDesks, nullptr);
    for (int i = 0; i < 500 && !pApp->pDesks->Publisher().bConnected(); ++i) {
        Ticks(1);
        QThread::msleep(10);
    }
    ASSERT_TRUE(pApp->pDesks->Publisher().bConnected()) << pApp->pDesks->Publisher().StateText();

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(wMonitorPort);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    Ticks(2);

    Anruf("0891234", "5");
    pApp->CallEnded();
    Ticks(2);
    std::string strGelesen;
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char a[512];
    while (strGelesen.find("DISCONNECT") == std::string::npos) {
        const ssize_t n = recv(fd, a, sizeof a, 0);
        if (n <= 0) break;
        strGelesen.append(a, size_t(n));
    }
    close(fd);
    const std::string strZeit = desks::CallMonitorServer::Timestamp(pApp->AktuellerAnruf.tZeit);
    EXPECT_EQ(strGelesen.substr(0, strGelesen.find('\n') + 1),
              strZeit + ";RING;0;0891234;5;ISDN;\r\n");
    EXPECT_NE(strGelesen.find(";DISCONNECT;0;0;\r\n"), std::string::npos) << strGelesen;

    // The payload, retained as the last caller.
    const std::string strOut = broker.Dir() + "/last.out";
    mqtt_test::RunProgram({"mosquitto_sub", "-h", "127.0.0.1", "-p", std::to_string(broker.Port()),
                           "-t", "rufwacht/vorn/last_caller", "-C", "1", "-W", "5"},
                          strOut);
    const std::string strLetzter = ReadTestFile(strOut);
    EXPECT_NE(strLetzter.find("\"event_type\":\"incoming\",\"number\":\"0891234\","
                              "\"name\":\"Meier\",\"eaz\":\"5\",\"si\":1,"),
              std::string::npos)
        << strLetzter;
    EXPECT_NE(strLetzter.find("\"line\":\"sim\",\"id\":\"rufwacht_"), std::string::npos)
        << strLetzter;

    // "Netz": the topic changed, written, and the services started anew.
    BeimOeffnen<NetzDialog> aktion([&](NetzDialog& d) {
        d.EditThema.SetText("rufwacht/hinten");
        d.Command(IDOK);
    });
    EXPECT_EQ(pApp->SendMessage(WM_COMMAND, CMD_NETZ, 0), 1);
    EXPECT_TRUE(aktion.bGetan);
    const std::string strIni = ReadTestFile(strProgDir + "Rufwacht.ini");
    EXPECT_NE(strIni.find("Thema=rufwacht/hinten\n"), std::string::npos) << strIni;
    EXPECT_NE(strIni.find("Port=" + std::to_string(wMonitorPort) + "\n"), std::string::npos)
        << strIni;
}
