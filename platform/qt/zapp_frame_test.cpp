// SPDX-License-Identifier: GPL-3.0-or-later
// The frame under the offscreen platform: menus and accelerators reach
// Kommando, posted messages arrive from the loop, the session end, and
// posting to windows by name on the private session bus.
#include "platform/qt/zapp_frame.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <filesystem>

#include "platform/api/win_constants.h"
#include "platform/qt/dbus_window_registry.h"
#include "platform/qt/zaccel_table.h"
#include "platform/qt/zansi_text.h"
#include "platform/qt/zdialog_frame.h"
#include "platform/qt/zmenu.h"
#include "platform/qt/zpane.h"
#include "platform/qt/zscreenshot.h"
#include "platform/qt/ztimer.h"
#include "testing/qt/test_app.h"

namespace {

class RecordingFrame : public zAppFrame {
public:
    RecordingFrame()
        : zAppFrame(nullptr, zRect::FromSize(0, 0, 577, 275), WS_CAPTION | WS_SYSMENU, "Rufwacht") {
    }
    intptr_t Nachricht(uint32_t nMessage, uint32_t wParam, intptr_t lParam) override {
        aMessages.push_back(nMessage);
        return zAppFrame::Nachricht(nMessage, wParam, lParam);
    }
    int Kommando(uint32_t nCommand) override {
        aCommands.push_back(nCommand);
        return nCommand == 110 || nCommand == 4455;
    }
    std::vector<uint32_t> aMessages, aCommands;
};

void PressKey(QWidget* w, int nKey) {
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

TEST(zAppFrame, MenuItemsChecksGrayingAndInitMenu) {
    TestApp();
    RecordingFrame frame;
    zMenu menu;
    menu.AppendItem(110, "Be&enden!");
    auto* pEdit = new zMenu;
    pEdit->AppendItem(120, "&Aktuellen Eintrag\tF2", 1);
    pEdit->AppendSeparator();
    pEdit->AppendItem(300, "&Alle Anrufer in Datei 'Rufwacht.Tel' eintragen", 0, 1);
    menu.AppendPopup("Be&arbeiten", pEdit);
    auto* pInfo = new zMenu;
    pInfo->AppendItem(900,
                      "&\xdc"
                      "ber...\tF10");
    menu.AppendPopup("&Info", pInfo, 1);
    frame.SetMenu(&menu);
    int nInitMenu = 0;
    frame.SetInitMenuHandler([&] { return ++nInitMenu; });

    EXPECT_EQ(menu.Choose(120), 0);  // grayed
    menu.EnableItem(120, 1);
    EXPECT_EQ(menu.Choose(120), 1);
    EXPECT_EQ(menu.Choose(900), 1);
    EXPECT_EQ(menu.IsChecked(300), 1);
    menu.Choose(300);
    EXPECT_EQ(menu.IsChecked(300), 1);  // the check mark is the program's to change
    menu.CheckItem(300, 0);
    EXPECT_EQ(menu.IsChecked(300), 0);
    // Only a checked item shows a check mark; the others no empty box.
    std::vector<std::pair<std::string, bool>> aMarks;
    auto* pBar = static_cast<QMainWindow*>(frame.Widget())->menuBar();
    menu.CheckItem(300, 1);
    menu.CheckItem(300, 0);
    menu.CheckItem(120, 1);
    for (QAction* pTop : pBar->actions())
        if (pTop->menu())
            for (QAction* a : pTop->menu()->actions())
                if (!a->isSeparator())
                    aMarks.push_back({a->text().toStdString(), a->isCheckable()});
    EXPECT_EQ(aMarks, (std::vector<std::pair<std::string, bool>>{
                          {"&Aktuellen Eintrag\tF2", true},
                          {"&Alle Anrufer in Datei 'Rufwacht.Tel' eintragen", false}}));
    menu.CheckItem(120, 0);
    EXPECT_EQ(frame.aCommands, (std::vector<uint32_t>{120, 900, 300}));
    EXPECT_EQ(nInitMenu, 3);
    EXPECT_EQ(menu.HasItem(4711), 0);
}

TEST(zAppFrame, AcceleratorsWorkOnlyWhileTheWindowIsEnabled) {
    zApp& app = TestApp();
    RecordingFrame frame;
    zPane pane(&frame);
    frame.Show(SW_SHOWNORMAL);
    zAccelTable table({{VK_F2, 120}, {VK_DELETE, 122}, {VK_F10, 900}});
    app.SetAccelerators(&table, &frame);
    PressKey(pane.Widget(), Qt::Key_F2);
    PressKey(pane.Widget(), Qt::Key_Delete);
    PressKey(pane.Widget(), Qt::Key_F3);  // not in the table
    EXPECT_EQ(frame.aCommands, (std::vector<uint32_t>{120, 122}));

    // During a modal run the frame is disabled: the keys do nothing.
    zDialogFrame dlg(&frame, {"Dialog",
                              "MS Sans Serif",
                              8,
                              0,
                              0,
                              100,
                              50,
                              0,
                              {{1, zControlKind::DefPushButton, "&OK", 10, 10, 40, 14}}});
    int nTicks = 0;
    zTimer timer(10, [&] {
        if (++nTicks == 2) PressKey(pane.Widget(), Qt::Key_F10);
        if (nTicks == 3) dlg.EndDialog(IDOK);
    });
    dlg.RunModal();
    EXPECT_EQ(frame.aCommands, (std::vector<uint32_t>{120, 122}));
    PressKey(pane.Widget(), Qt::Key_F10);
    EXPECT_EQ(frame.aCommands.back(), 900u);
    app.SetAccelerators(nullptr, nullptr);
}

TEST(zAppFrame, PostedMessagesArriveFromTheLoopAndCloseEndsIt) {
    zApp& app = TestApp();
    auto pFrame = std::make_unique<RecordingFrame>();
    app.SetMainWindow(pFrame.get());
    pFrame->PostMessage(WM_COMMAND, 7788, 0);
    EXPECT_TRUE(pFrame->aCommands.empty());
    ASSERT_TRUE(RunLoopUntil([&] { return !pFrame->aCommands.empty(); }));
    EXPECT_EQ(pFrame->aCommands, std::vector<uint32_t>{7788});

    // The system menu's close: SC_CLOSE, WM_CLOSE, WM_DESTROY, then the loop ends.
    pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(pFrame->aMessages,
              (std::vector<uint32_t>{WM_COMMAND, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(pFrame->IsDestroyed(), 1);
    EXPECT_EQ(pFrame->IsVisible(), 0);
}

TEST(zApp, SessionEndSignalsReachQueryEndSession) {
    zApp& app = TestApp();
    RecordingFrame frame;
    app.SetMainWindow(&frame);
    int nSaved = 0;
    app.SetMessageHandler(WM_QUERYENDSESSION, [&](uint32_t, intptr_t) {
        ++nSaved;
        return intptr_t(0);  // the default processing lets the session end
    });
    for (int nSignal : {SIGTERM, SIGHUP}) {
        QTimer::singleShot(0, [nSignal] { raise(nSignal); });
        EXPECT_EQ(app.Run(), 0);
    }
    EXPECT_EQ(nSaved, 2);
    EXPECT_EQ(frame.aMessages, (std::vector<uint32_t>{WM_QUERYENDSESSION, WM_QUERYENDSESSION}));
    // SIGINT ends the loop as a quit does, without the session end.
    QTimer::singleShot(0, [] { raise(SIGINT); });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(nSaved, 2);
    app.SetMessageHandler(WM_QUERYENDSESSION, nullptr);
    app.SetMainWindow(nullptr);
}

TEST(zAppFrame, ShowModesTitleAndScreenshot) {
    TestApp();
    RecordingFrame frame;
    zPane pane(&frame);
    pane.SetBackground(192, 192, 192);
    frame.Show(SW_SHOWNORMAL);
    EXPECT_EQ(frame.IsVisible(), 1);
    frame.Show(SW_SHOWMINIMIZED);
    EXPECT_EQ(frame.IsIconic(), 1);
    frame.Show(SW_RESTORE);
    EXPECT_EQ(frame.IsIconic(), 0);
    frame.Show(SW_HIDE);
    EXPECT_EQ(frame.IsVisible(), 0);
    frame.SetTitle("Anruf von: M\xfcller");
    EXPECT_EQ(frame.GetTitle(), "Anruf von: M\xfcller");
    EXPECT_EQ(frame.Widget()->windowTitle(), QString::fromUtf8("Anruf von: Müller"));
    frame.SetTopmost(1);
    EXPECT_EQ(frame.IsTopmost(), 1);
    // Outer 577 × 275: the client is one pixel narrower, caption and border lower.
    zRect rc;
    ASSERT_TRUE(frame.GetWindowRect(rc));
    EXPECT_EQ(rc.Width(), 577);
    EXPECT_EQ(rc.Height(), 275);
    EXPECT_EQ(frame.Widget()->height(), 275 - 20 - 1);
    ASSERT_EQ(zScreenshot::SaveWindow(&frame, "frame.png"), 1);
    EXPECT_GT(std::filesystem::file_size("frame.png"), 100u);
}

// The program's own show operations send no system command; the user's
// minimise and restore through the desktop do.
TEST(zAppFrame, OnlyTheDesktopsMinimiseAndRestoreAreSystemCommands) {
    TestApp();
    struct SysCommandFrame : RecordingFrame {
        intptr_t Nachricht(uint32_t nMessage, uint32_t wParam, intptr_t lParam) override {
            if (nMessage == WM_SYSCOMMAND) aSysCommands.push_back(wParam);
            return RecordingFrame::Nachricht(nMessage, wParam, lParam);
        }
        std::vector<uint32_t> aSysCommands;
    } frame;
    for (int nMode :
         {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_RESTORE, SW_SHOWMINNOACTIVE, SW_HIDE, SW_SHOWNORMAL})
        frame.Show(nMode);
    EXPECT_TRUE(frame.aSysCommands.empty());
    frame.Widget()->showMinimized();
    frame.Widget()->showNormal();
    EXPECT_EQ(frame.aSysCommands, (std::vector<uint32_t>{SC_MINIMIZE, SC_RESTORE}));
    EXPECT_EQ(frame.IsIconic(), 0);
}

// The client area lies below the menu bar: outer size from client size
// (client + 1 across, client + menu + caption + 1 down) gives the window back.
TEST(zAppFrame, ClientAreaBelowTheMenuBar) {
    TestApp();
    RecordingFrame frame;
    zMenu menu;
    menu.AppendItem(110, "Be&enden!");
    frame.SetMenu(&menu);
    zPane pane(&frame);
    zRect rc;
    frame.GetClientRect(rc);
    EXPECT_EQ(rc.Width(), 576);
    EXPECT_EQ(rc.Height(), 275 - 20 - 1 - 18);
    frame.MoveWindow(0, 0, rc.Width() + 1, rc.Height() + 18 + 20 + 1);
    frame.Show(SW_SHOWNORMAL);
    zRect rcOuter;
    ASSERT_TRUE(frame.GetWindowRect(rcOuter));
    EXPECT_EQ(rcOuter.Width(), 577);
    EXPECT_EQ(rcOuter.Height(), 275);
    // The bar and the pane below it are in place as soon as the show
    // returns, before any event is processed.
    QMenuBar* pBar = static_cast<QMainWindow*>(frame.Widget())->menuBar();
    EXPECT_TRUE(pBar->isVisible());
    EXPECT_EQ(pBar->geometry(), QRect(0, 0, 576, 18));
    EXPECT_EQ(pane.Widget()->geometry(), QRect(0, 18, rc.Width(), rc.Height()));
    frame.GetClientRect(rcOuter);
    EXPECT_EQ(rcOuter.Height(), rc.Height());
    // A bar set on a window already shown shows at once.
    frame.SetMenu(nullptr);
    frame.SetMenu(&menu);
    EXPECT_TRUE(pBar->isVisible());
    frame.SetMenu(nullptr);
}

// The main window's menu bar in its window of 576 pixels: every item shows in
// the one row of SM_CYMENU pixels, none goes behind the extension button.
TEST(zAppFrame, TheMainWindowsMenuShowsAllItemsInOneRow) {
    TestApp();
    zAppFrame frame(nullptr, zRect::FromSize(0, 0, 576, 235),
                    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "Rufwacht");
    zMenu menu;
    menu.AppendItem(110, "Be&enden!");
    const char* aPopups[] = {"Be&arbeiten", "&Optionen", "A&ctions"};
    uint32_t nCommand = 120;
    for (const char* szPopup : aPopups) {
        auto* pPopup = new zMenu;
        pPopup->AppendItem(nCommand++, "&Allgemein...\tF4");
        menu.AppendPopup(szPopup, pPopup);
    }
    menu.AppendItem(150, "&Reset CAPI!");
    auto* pInfo = new zMenu;
    pInfo->AppendItem(900,
                      "&\xdc"
                      "ber...\tF10");
    menu.AppendPopup("&Info", pInfo, 1);
    frame.SetMenu(&menu);
    frame.Show(SW_SHOWNORMAL);
    QCoreApplication::processEvents();

    auto* pMain = qobject_cast<QMainWindow*>(frame.Widget());
    ASSERT_NE(pMain, nullptr);
    QMenuBar* pBar = pMain->menuBar();
    EXPECT_EQ(pBar->height(), 18);
    // Each bar (the main one and the one at the right for "Info") shows all
    // its items inside itself and no extension button.
    std::vector<QMenuBar*> aBars{pBar, qobject_cast<QMenuBar*>(pBar->cornerWidget())};
    ASSERT_NE(aBars[1], nullptr);
    std::vector<std::string> aShown;
    for (QMenuBar* b : aBars) {
        EXPECT_TRUE(b->isVisible());
        for (auto* pButton : b->findChildren<QToolButton*>())
            EXPECT_FALSE(pButton->isVisible()) << "extension button shown";
        for (QAction* a : b->actions()) {
            QRect r = b->actionGeometry(a);
            EXPECT_FALSE(r.isEmpty()) << a->text().toStdString();
            EXPECT_TRUE(b->rect().contains(r)) << a->text().toStdString();
            aShown.push_back(a->text().toStdString());
        }
    }
    EXPECT_EQ(aShown, (std::vector<std::string>{"Be&enden!", "Be&arbeiten", "&Optionen", "A&ctions",
                                                "&Reset CAPI!", "&Info"}));
    // The right bar lies inside the row, right of the last item.
    QRect rcRight = aBars[1]->geometry();
    EXPECT_GE(rcRight.top(), 0);
    EXPECT_LE(rcRight.bottom(), pBar->height() - 1);
    EXPECT_GT(rcRight.left(), pBar->actionGeometry(pBar->actions().back()).right());
    frame.SetMenu(nullptr);
}

TEST(zAnsiText, EveryByteSurvivesTheRoundTrip) {
    std::string strAll;
    for (int c = 1; c < 256; ++c) strAll.push_back(char(c));
    EXPECT_EQ(zAnsiText::FromUnicode(zAnsiText::ToUnicode(strAll)), strAll);
    EXPECT_EQ(zAnsiText::ToUtf8("\x80 \xfc \xdf"), "€ ü ß");
    EXPECT_EQ(zAnsiText::FromUtf8("Ärger → 😀"), "\xc4rger ? ?");
}

// A window published by name, and posts to it through the session bus.
TEST(DbusWindowRegistry, PostsToNamedWindowsAndIgnoresNamesWithoutOwner) {
    TestApp();
    DbusWindowRegistry registry;
    RecordingFrame frame;
    EXPECT_EQ(registry.FindWindow("org.rufwacht.Monitor"), 0);
    EXPECT_EQ(registry.PostMessage("org.rufwacht.Monitor", WM_COMMAND, 4455, {}), 0);
    ASSERT_EQ(frame.Publish(registry, "org.rufwacht.Monitor"), 1);
    EXPECT_EQ(registry.FindWindow("org.rufwacht.Monitor"), 1);
    EXPECT_EQ(registry.PostMessage("org.rufwacht.Monitor", WM_DESTROY, 0, {}), 1);  // ignored there
    EXPECT_EQ(registry.PostMessage("org.rufwacht.Monitor", WM_COMMAND, 4455, {1, 2, 3}), 1);
    ASSERT_TRUE(RunLoopUntil([&] { return !frame.aCommands.empty(); }));
    EXPECT_EQ(frame.aCommands, std::vector<uint32_t>{4455});
    EXPECT_EQ(frame.aMessages, std::vector<uint32_t>{WM_COMMAND});

    // The newest holder wins, as SetProp would.
    DbusWindowRegistry second;
    RecordingFrame newer;
    ASSERT_EQ(newer.Publish(second, "org.rufwacht.Monitor"), 1);
    registry.PostMessage("org.rufwacht.Monitor", WM_COMMAND, 7788, {});
    ASSERT_TRUE(RunLoopUntil([&] { return !newer.aCommands.empty(); }));
    EXPECT_EQ(newer.aCommands, std::vector<uint32_t>{7788});
    EXPECT_EQ(frame.aCommands.size(), 1u);

    newer.Withdraw(second, "org.rufwacht.Monitor");
    frame.Withdraw(registry, "org.rufwacht.Monitor");
    ASSERT_TRUE(RunLoopUntil([&] { return !registry.FindWindow("org.rufwacht.Monitor"); }));
}

}  // namespace
