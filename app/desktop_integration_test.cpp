// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the desktop: its notifications reach a notification
// server written here, which answers on the test's own session bus as the
// desktop's server does (org.freedesktop.Notifications: Notify, the
// ActionInvoked and NotificationClosed signals), or never answers; the
// Desktop dialog's switches land in Rufwacht.ini and the login start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autostart_entry.h"
#include "app/desktop_dialog.h"
#include "app/monitor_app.h"
#include "app/monitor_menue.h"
#include "capi/capi_services.h"
#include "monitor/cached_place_library.h"
#include "monitor/ini_file.h"
#include "monitor/monitor_einstellungen.h"
#include "monitor/programm_werte.h"
#include "monitor/ui/anruf_bearb_dlg.h"
#include "platform/api/posix_library_loader.h"
#include "platform/api/system_services.h"
#include "platform/api/win_constants.h"
#include "platform/qt/dbus_notifications.h"
#include "platform/qt/zcheck_box.h"
#include "platform/qt/zedit_line.h"
#include "platform/qt/zlist_box.h"
#include "testing/fake_low_arena.h"
#include "testing/fake_message_box.h"
#include "testing/fake_program_start.h"
#include "testing/fake_screen_metrics.h"
#include "testing/fake_scroll_led.h"
#include "testing/fake_system_clock.h"
#include "testing/fake_text_editor.h"
#include "testing/fake_window_registry.h"
#include "testing/qt/beim_oeffnen.h"
#include "testing/qt/test_app.h"
#include "testing/test_process.h"

namespace {

namespace fs = std::filesystem;

// The same string serves as the bus name to register and as the interface of the signals.
const char szService[] = "org.freedesktop.Notifications";
const char szPath[] = "/org/freedesktop/Notifications";

// One Notify call as the server received it.
struct Received {
    // The fields follow the order of Notify's eight arguments, so handleMessage can fill them by
    // index.
    QString strApp;
    // 0 asks for a new notification, another value names the one to be replaced.
    uint nReplaces = 0;
    QString strIcon;
    QString strSummary;
    QString strBody;
    // A flat list of pairs: the key that ActionInvoked sends back, then the label the user sees.
    QStringList actions;
    QVariantMap hints;
    int nTimeout = 0;
};

// The notification server on a connection of its own: it answers Notify
// with a new id (or, silent, never answers), and sends the signals a user's
// click on an action and a closed bubble cause.
class FakeNotificationServer : public QDBusVirtualObject {
public:
    // A named connection gives the server its own place on the bus, apart from the sessionBus()
    // connection the test itself uses, so calls and signals really travel over the bus.
    explicit FakeNotificationServer(bool bSilentP)
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                            bSilentP ? "fake-silent-server" : "fake-server")),
          bSilent(bSilentP) {
        // The object is registered before the name: once a client can find the name, there is
        // already an object to answer it. The tests check bRegistered first, since a name held by
        // another server would make the rest meaningless.
        bRegistered = bus.registerVirtualObject(szPath, this) && bus.registerService(szService);
    }
    // The name must be free again for the next test, which registers the same one on the same bus.
    ~FakeNotificationServer() override {
        bus.unregisterService(szService);
        bus.unregisterObject(szPath);
        QDBusConnection::disconnectFromBus(bus.name());
    }

    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt that the message has been dealt with, even when no reply was sent;
    // false leaves it to Qt to answer with an error.
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& connection) override {
        if (msg.member() == "GetCapabilities") {
            // Answered by the silent server too: bSilent holds back only the answer to Notify.
            connection.send(msg.createReply(capabilities));
            return true;
        }
        if (msg.member() != "Notify") return false;
        const QList<QVariant> a = msg.arguments();
        Received r;
        // A call with another number of arguments is still recorded, but with empty fields, so the
        // test fails on its expectations and not on a bad index.
        if (a.size() == 8) {
            r.strApp = a[0].toString();
            r.nReplaces = a[1].toUInt();
            r.strIcon = a[2].toString();
            r.strSummary = a[3].toString();
            r.strBody = a[4].toString();
            r.actions = a[5].toStringList();
            // A map of variants arrives still packed as a QDBusArgument and has to be unpacked by
            // type; the plain values before it convert directly.
            r.hints = qdbus_cast<QVariantMap>(a[6]);
            r.nTimeout = a[7].toInt();
        }
        aReceived.push_back(r);
        // A replaced notification keeps its id. Calls with nReplaces 0, 0 and 1 are given the ids
        // 1, 2 and 1. Counting starts at 1 because 0 means no notification.
        const uint nId = r.nReplaces != 0 ? r.nReplaces : ++nLastId;
        aIds.push_back(nId);
        // The id has to go out as an unsigned 32-bit value, hence the uint packed into the
        // variant.
        if (!bSilent) connection.send(msg.createReply(QVariant::fromValue(nId)));
        return true;
    }

    void Signal(const char* szName, const QList<QVariant>& args) {
        QDBusMessage sig = QDBusMessage::createSignal(szPath, szService, szName);
        sig.setArguments(args);
        bus.send(sig);
    }
    void Invoke(uint nId, const char* szAction) {
        Signal("ActionInvoked", {nId, QString(szAction)});
    }
    // The suffix on 2u keeps the reason unsigned, as the signal's signature wants it; a plain 2
    // would travel as a signed integer.
    void Close(uint nId) { Signal("NotificationClosed", {nId, 2u}); }

    QDBusConnection bus;
    bool bSilent;
    QStringList capabilities{"actions", "body"};
    bool bRegistered = false;
    uint nLastId = 0;
    // aReceived and aIds grow together, one element for each Notify, so the same index means the
    // same call.
    std::vector<Received> aReceived;
    std::vector<uint> aIds;
};

// Runs the event loop until bDone says so or a generous limit passes.
template <class F>
bool RunUntil(F bDone) {
    // The limit is 10 seconds, and each pass handles events for at most 20 ms. Server and window
    // both live on the test's thread, so neither gets a message unless the loop is run.
    QDeadlineTimer limit(10000);
    while (!bDone() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a condition met in the very last pass still counts as success.
    return bDone();
}

QString U(const char* szUtf8) {
    return QString::fromUtf8(szUtf8);
}

class DesktopIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object has to exist before the session bus is used on the next line.
        TestApp();
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        // One folder for each test, named after it, so that the Rufwacht.ini of one test is not
        // read by another.
        dir = fs::current_path() / (std::string("desktop-") + pInfo->name());
        fs::create_directories(dir / "kein-treiber");
        // The closing slash is needed: file names are simply appended to strProgDir.
        strProgDir = dir.string() + "/";
        // The loader is pointed at an empty folder, so no driver library is found there and calls
        // come only from Anruf.
        pLoader = std::make_unique<PosixLibraryLoader>((dir / "kein-treiber").string() + "/", "");
        capiDienste.pMessageBox = &box;
        capiDienste.pLoader = pLoader.get();
        capiDienste.pDosMemory = &dos;
        capiDienste.pMemory = &mem;
        services.pScrollLed = std::make_unique<FakeScrollLed>();
        services.pWindowRegistry = std::make_unique<FakeWindowRegistry>();
        services.pProgramStart = std::make_unique<FakeProgramStart>();
        services.pTextEditor = std::make_unique<FakeTextEditor>();
        services.pClock = std::make_unique<FakeSystemClock>();
        services.pScreenMetrics = std::make_unique<FakeScreenMetrics>();
        // The one real service among fakes: it is what these tests drive against the server on the
        // bus.
        services.pNotifier = std::make_unique<DbusNotifications>("org.rufwacht.Rufwacht");
        dienste.pServices = &services;
        dienste.pMessageBox = &box;
        dienste.pCapi = &capiDienste;
        // The global settings must exist before Bauen makes the window and before Verzeichnis adds
        // entries. The fixture owns them and deletes them in TearDown.
        pSettings = new MonitorEinstellungen(strProgDir, *services.pScreenMetrics, box);
        nStartShow = SW_SHOWNORMAL;
        bLargeMode = 0;
        bDebug = 0;
    }

    void TearDown() override {
        // The window goes first, as it works on pSettings until its end.
        pApp.reset();
        delete pSettings;
        pSettings = nullptr;
    }

    // Kept out of SetUp so that a test can start its server, fill the directory or write
    // Rufwacht.ini before the window comes up.
    void Bauen() {
        pApp = std::make_unique<MonitorApp>(zRect::FromSize(0, 0, 576, 235),
                                            WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "Rufwacht",
                                            dienste);
        pApp->nZyklus = 40;
    }

    void Verzeichnis(const char* szNummer, const char* szName, uint16_t bAbweisen) {
        VerzeichnisEintrag e{};
        // Copied without a length check: number and name must fit the entry's arrays with their
        // closing zero.
        std::strcpy(e.szNummer, szNummer);
        std::strcpy(e.szName, szName);
        // An entry with 0 is also found for service 1, which Anruf reports; the tests that expect
        // the name Meier depend on it.
        e.nDienst = 0;
        e.bAbweisen = bAbweisen;
        pSettings->aVerzeichnis.Anhaengen(e);
    }

    // Enters where the link hands over a call, so the whole intake runs before this returns. The
    // refusal it reports back is dropped; a test sees it in the notification.
    void Anruf(const char* szNummer, const char* szEAZ = "") {
        uint16_t bAbweisen = 0;
        pApp->AnrufMelden(szNummer, szEAZ, 1, bAbweisen);
    }

    // The call's time as the body shows it.
    std::string ZeitDesAnrufs() const {
        // CallIntake stores the time as int32_t. Going through uint32_t keeps later times
        // positive: 2147483648 is stored as -2147483648 and comes back as 2147483648.
        std::time_t t = std::time_t(uint32_t(pApp->AktuellerAnruf.tZeit));
        std::tm tmZeit = {};
        localtime_r(&t, &tmZeit);
        // Five characters and the closing zero are needed for a time such as 09:05. The value is
        // that of the latest call, so it has to be taken before the next one is reported.
        char sz[8];
        std::snprintf(sz, sizeof sz, "%02d:%02d", tmZeit.tm_hour, tmZeit.tm_min);
        return sz;
    }

    fs::path dir;
    FakeMessageBox box;
    FakeLowArena dos;
    FakeLowArena mem;
    std::unique_ptr<PosixLibraryLoader> pLoader;
    capi::CAPIServices capiDienste;
    SystemServices services;
    MonitorAppServices dienste;
    std::unique_ptr<MonitorApp> pApp;
};

TEST_F(DesktopIntegrationTest, NotifyCarriesTheCallerTheBodyTheActionsAndTheUrgency) {
    FakeNotificationServer server(false);
    ASSERT_TRUE(server.bRegistered);
    Verzeichnis("0891234", "Meier", 0);
    Verzeichnis("0301111", "Werber", 1);
    Bauen();

    // One row for each form of the summary: a known name, a number without an entry, no number at
    // all, and a caller to be refused. The EAZ part with the arrow appears only when there is an
    // EAZ, and the refused caller alone has the urgency 0.
    struct Case {
        const char* szNummer;
        const char* szEAZ;
        QString strSummary;
        std::string strBodyStart;  // the time follows
        uchar nUrgency;
    } aCases[] = {
        {"0891234", "5", U("Anruf von Meier"), "0891234 -> 5, Dienst 1, ", 1},
        {"0401234", "", U("Anruf von 0401234"), "0401234, Dienst 1, ", 1},
        {"", "", U("Anruf ohne Rufnummer"), ", Dienst 1, ", 1},
        {"0301111", "3", U("Abgewiesen: Werber"), "0301111 -> 3, Dienst 1, ", 0},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szNummer);
        // The count before the call lets the wait below end on this call's notification and not on
        // one left from the row before.
        const size_t nVorher = server.aReceived.size();
        Anruf(c.szNummer, c.szEAZ);
        ASSERT_TRUE(RunUntil([&] { return server.aReceived.size() > nVorher; }));
        const Received& r = server.aReceived.back();
        EXPECT_EQ(r.strApp, "Rufwacht");
        // The four numbers differ, so none of them may replace the bubble of an earlier row.
        EXPECT_EQ(r.nReplaces, 0u);
        EXPECT_EQ(r.strIcon, "org.rufwacht.Rufwacht");
        EXPECT_EQ(r.strSummary, c.strSummary);
        EXPECT_EQ(r.strBody.toStdString(), c.strBodyStart + ZeitDesAnrufs());
        EXPECT_EQ(r.actions, (QStringList{"default", "Anzeigen", "name", "Namen eintragen"}));
        // The hint is read as a byte, the type the notification interface uses for the urgency.
        EXPECT_EQ(r.hints.value("urgency").value<uchar>(), c.nUrgency);
        EXPECT_EQ(r.hints.value("desktop-entry").toString(), "org.rufwacht.Rufwacht");
        EXPECT_EQ(r.nTimeout, -1);
    }
}

// A withheld number comes from the line as "<unbekannt>"; a server that
// reads markup gets every text escaped, one that does not gets it as it is.
TEST_F(DesktopIntegrationTest, AWithheldCallerAndMarkupShowAsTheyAre) {
    FakeNotificationServer server(false);
    ASSERT_TRUE(server.bRegistered);
    // The directory holds single-byte text, where \xfc is the u with two dots; the expected
    // summaries hold the same letter as Unicode. The escape ends before the l because that is no
    // hexadecimal digit.
    Verzeichnis("0891234", "M\xfcller & <Co>", 0);
    Bauen();

    struct Case {
        bool bMarkup;
        const char* szNummer;
        QString strSummary;
        std::string strBodyStart;  // the time follows
    } aCases[] = {
        {false, "<unbekannt>", U("Anruf ohne Rufnummer"), "<unbekannt>, Dienst 1, "},
        {true, "<unbekannt>", U("Anruf ohne Rufnummer"), "&lt;unbekannt&gt;, Dienst 1, "},
        {false, "0891234", U("Anruf von M\u00fcller & <Co>"), "0891234, Dienst 1, "},
        {true, "0891234", U("Anruf von M\u00fcller &amp; &lt;Co&gt;"), "0891234, Dienst 1, "},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::string(c.szNummer) + (c.bMarkup ? " with markup" : " plain"));
        // Changed between calls to the same window, so capabilities remembered from the first row
        // would give unescaped text in the second and fail it.
        server.capabilities = c.bMarkup ? QStringList{"actions", "body", "body-markup"}
                                        : QStringList{"actions", "body"};
        const size_t nVorher = server.aReceived.size();
        Anruf(c.szNummer);
        ASSERT_TRUE(RunUntil([&] { return server.aReceived.size() > nVorher; }));
        EXPECT_EQ(server.aReceived.back().strSummary, c.strSummary);
        EXPECT_EQ(server.aReceived.back().strBody.toStdString(), c.strBodyStart + ZeitDesAnrufs());
    }
}

TEST_F(DesktopIntegrationTest, AnUnknownCallersPlaceIsShownOnceItsTableIsMade) {
    // The helper program that makes the place table is looked for in this folder, so the test
    // cannot run without it.
    ASSERT_FALSE(TestBinDir().empty()) << "RUFWACHT_BIN_DIR is not set";
    FakeNotificationServer server(false);
    ASSERT_TRUE(server.bRegistered);
    CachedPlaceLibrary places(dir.string() + "/cache/", TestBinDir() + szPlaceHelper);
    // 49 is the country the numbers are read in: 089 then leads to a German place, while 0043 at
    // the start of the third number names another country.
    pSettings->SetNumberSettings({"49", ""}, &places);
    Bauen();
    const struct {
        const char* szNummer;
        std::string strPlace;
    } aCases[] = {
        // The first one has the table made, on a thread of its own.
        {"0891234567", ""},
        {"0891234568", "\nM\xC3\xBCnchen"},
        {"004315055555", "\n\xC3\x96sterreich"},
        {"01701234567", "\nMobilfunk"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.szNummer);
        const size_t nVorher = server.aReceived.size();
        Anruf(c.szNummer);
        ASSERT_TRUE(RunUntil([&] { return server.aReceived.size() > nVorher; }));
        // A place stands on a line of its own after the time. In the first row nothing may follow,
        // because the call does not wait for the table.
        EXPECT_EQ(server.aReceived.back().strBody.toStdString(),
                  std::string(c.szNummer) + ", Dienst 1, " + ZeitDesAnrufs() + c.strPlace);
        // Making the table takes seconds in a sanitizer build.
        ASSERT_TRUE(places.WaitForTable("49", 300000));
    }
    // places ends with this function while pSettings lives on until TearDown, so the settings are
    // parted from it here.
    pSettings->SetNumberSettings({"49", ""}, nullptr);
}

TEST_F(DesktopIntegrationTest, AShownNotificationOfTheSameNumberIsReplacedAClosedOneIsNot) {
    FakeNotificationServer server(false);
    ASSERT_TRUE(server.bRegistered);
    Bauen();
    Anruf("0891234");
    ASSERT_TRUE(RunUntil([&] { return !server.aIds.empty(); }));
    // Kept for the third call: the ids run 1, 2, and the repeated number must then ask to replace
    // 1 and not the latest one, 2.
    const uint nErste = server.aIds.back();
    Anruf("0401234");
    ASSERT_TRUE(RunUntil([&] { return server.aReceived.size() >= 2; }));
    // Another number gets a bubble of its own although the first is still shown.
    EXPECT_EQ(server.aReceived.back().nReplaces, 0u);

    // The answer to the second reaches the window before the third call.
    QCoreApplication::processEvents();
    Anruf("0891234");
    ASSERT_TRUE(RunUntil([&] { return server.aReceived.size() >= 3; }));
    EXPECT_EQ(server.aReceived.back().nReplaces, nErste);

    // A closed bubble is not replaced: the next one stands on its own. The
    // round trip after the signal brings the signal in first.
    server.Close(server.aIds.back());
    QDBusMessage ping =
        QDBusMessage::createMethodCall(szService, szPath, szService, "GetCapabilities");
    // BlockWithGui keeps the event loop running during the wait. The server answers on this same
    // thread, so a plain blocking call would keep it from ever answering.
    QDBusConnection::sessionBus().call(ping, QDBus::BlockWithGui);
    QCoreApplication::processEvents();
    Anruf("0891234");
    ASSERT_TRUE(RunUntil([&] { return server.aReceived.size() >= 4; }));
    // The same number as before, yet 0: only the close signal makes the difference to the third
    // call.
    EXPECT_EQ(server.aReceived.back().nReplaces, 0u);
}

TEST_F(DesktopIntegrationTest, TheActionsRestoreTheWindowAndOpenThatCallsNameDialog) {
    FakeNotificationServer server(false);
    ASSERT_TRUE(server.bRegistered);
    Bauen();
    Anruf("0891234", "5");
    ASSERT_TRUE(RunUntil([&] { return !server.aIds.empty(); }));
    const uint nId = server.aIds.back();
    // Another call and F8 later, the notification still holds its call.
    Anruf("0401234");
    // Empties the list, so the name action below can only succeed with what the notification
    // itself remembers of its call.
    pApp->Kommando(CMD_LISTE_LOESCHEN);

    pApp->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(pApp->IsIconic());
    server.Invoke(nId, "default");
    // The signal comes in over the bus, so the window is restored some passes of the loop later
    // and not when Invoke returns.
    EXPECT_TRUE(RunUntil([&] { return !pApp->IsIconic() && pApp->IsVisible(); }));

    pApp->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(pApp->IsIconic());
    std::string strNummerImDialog;
    // Set up before the action is invoked: the dialog runs its own loop, so whatever fills it in
    // and closes it has to be waiting already. The number is copied out because the dialog is gone
    // afterwards.
    BeimOeffnen<AnrufBearbDlg> eintragen([&](AnrufBearbDlg& d) {
        strNummerImDialog = d.EditNummer.GetText();
        d.EditName.SetText("Meier");
        d.Command(IDOK);
    });
    server.Invoke(nId, "name");
    ASSERT_TRUE(RunUntil([&] { return eintragen.bGetan; }));
    // The first call's number, not 0401234 of the later one.
    EXPECT_EQ(strNummerImDialog, "0891234");
    EXPECT_FALSE(pApp->IsIconic());
    // The intake had entered this unknown number as a placeholder; the name typed into the dialog
    // must have taken its place.
    const VerzeichnisEintrag* pEintrag = pSettings->aVerzeichnis.Suche("0891234", 1);
    ASSERT_NE(pEintrag, nullptr);
    EXPECT_STREQ(pEintrag->szName, "Meier");
}

TEST_F(DesktopIntegrationTest, AServerThatNeverAnswersDoesNotHoldTheCallsLine) {
    // This server records each Notify but leaves it unanswered, so a window waiting for the id
    // would stay in the call's handling.
    FakeNotificationServer server(true);
    ASSERT_TRUE(server.bRegistered);
    Bauen();
    Anruf("0891234");
    // The line is there when the call's handling returns.
    ASSERT_EQ(pApp->pListe->GetCount(), 1);
    // Seven characters are the length of the number that starts the line.
    EXPECT_EQ(pApp->pListe->GetString(0).substr(0, 7), "0891234");
    // Shows that the notification was really sent, so the line above did not come quickly merely
    // because nothing went out.
    ASSERT_TRUE(RunUntil([&] { return !server.aReceived.empty(); }));
    // A second call while the first answer is still owed must be handled just the same.
    Anruf("0401234");
    EXPECT_EQ(pApp->pListe->GetCount(), 2);
}

TEST_F(DesktopIntegrationTest, NotificationsSwitchedOffSendNothingUntilSwitchedOn) {
    FakeNotificationServer server(false);
    ASSERT_TRUE(server.bRegistered);
    IniFile ini;
    ini.Set("Desktop", "Benachrichtigung", "0");
    // Written before Bauen, so that the window already starts with the switch off.
    ASSERT_TRUE(ini.Write(strProgDir + "Rufwacht.ini"));
    Bauen();
    Anruf("0891234");
    BeimOeffnen<DesktopDialog> an([](DesktopDialog& d) {
        // 387 is the notification switch, whose name is private to the dialog's own file. A click
        // flips it, here from off to on.
        zCheckBox(&d, 387).Click();
        d.Command(IDOK);
    });
    // Returns once the dialog is closed, so bGetan can be checked at once without running the
    // loop.
    pApp->Kommando(CMD_DESKTOP);
    ASSERT_TRUE(an.bGetan);
    Anruf("0401234");
    // The first notification the server sees is the second call's.
    ASSERT_TRUE(RunUntil([&] { return !server.aReceived.empty(); }));
    // The first one received is compared, not the last: had the call before the switch sent
    // anything, it would stand in front, as the bus keeps one sender's messages in order.
    EXPECT_EQ(server.aReceived.front().strSummary, "Anruf von 0401234");
}

TEST_F(DesktopIntegrationTest, TheDesktopDialogWritesItsSwitchesAndTheLoginStart) {
    // A key of another section is kept.
    IniFile ini;
    // Stands for settings the dialog knows nothing of: its write must change its own section and
    // leave the others in the file.
    ini.Set("Leitung", "Treiber", "sim");
    ASSERT_TRUE(ini.Write(strProgDir + "Rufwacht.ini"));
    Bauen();
    const std::string strEintrag = AutostartFolder() + "/org.rufwacht.Rufwacht.desktop";
    // Nothing there yet, so the entry found further down can only come from the dialog.
    EXPECT_FALSE(fs::exists(strEintrag));

    BeimOeffnen<DesktopDialog> an([](DesktopDialog& d) {
        // The file has no [Desktop] section yet, so the clicks start from the defaults:
        // notifications on become 0 and the login start, off, becomes 1. The tray switch is not
        // clicked and is written as 1.
        zCheckBox(&d, 387).Click();  // notifications off
        zCheckBox(&d, 388).Click();  // login start on
        d.Command(IDOK);
    });
    pApp->Kommando(CMD_DESKTOP);
    ASSERT_TRUE(an.bGetan);
    IniFile neu;
    // Read back with a fresh object, so the values checked are those on the disk.
    ASSERT_TRUE(neu.Read(strProgDir + "Rufwacht.ini"));
    EXPECT_EQ(neu.Value("Desktop", "Benachrichtigung"), "0");
    EXPECT_EQ(neu.Value("Desktop", "Autostart"), "1");
    EXPECT_EQ(neu.Value("Desktop", "Infobereich"), "1");
    EXPECT_EQ(neu.Value("Leitung", "Treiber"), "sim");
    std::ifstream in(strEintrag);
    std::stringstream text;
    text << in.rdbuf();
    // The line breaks on both sides make this match the whole line, so an additional argument or
    // another prefix would fail.
    EXPECT_NE(text.str().find("\nExec=rufwacht -iconic\n"), std::string::npos);

    // A new start with the switch off removes the entry.
    pApp.reset();
    // Changes the file just read, so every other key keeps its value for the second start.
    neu.Set("Desktop", "Autostart", "0");
    ASSERT_TRUE(neu.Write(strProgDir + "Rufwacht.ini"));
    Bauen();
    // The dialog is not opened this time: building the window alone brings the login start in line
    // with the file.
    EXPECT_FALSE(fs::exists(strEintrag));
}

}  // namespace
