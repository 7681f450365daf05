// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: Qt application, command line, message loop,
// accelerators, session end and the signals that stand for it.
#include "platform/qt/zapp.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/api/desktop_environment.h"
#include "platform/api/win_constants.h"
#include "platform/qt/zaccel_table.h"
#include "platform/qt/zapp_frame.h"
#include "platform/qt/zscreenshot.h"
#include "util/windows_1252.h"

namespace {

zApp* pTheApp = nullptr;
int aSignalPipe[2] = {-1, -1};

// While Qt opens the desktop: its fatal message (no platform plugin could
// start) ends the process with our message and status 1 instead of an
// abort; every other message goes on to the handler before.
DesktopEnvironment desktopOfStart;
QtMessageHandler pfnHandlerBefore = nullptr;

void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& strText) {
    if (type != QtFatalMsg) {
        if (pfnHandlerBefore != nullptr) pfnHandlerBefore(type, context, strText);
        return;
    }
    const std::string strMessage = Windows1252ForTerminal(desktopOfStart.FailedMessage());
    std::fwrite(strMessage.data(), 1, strMessage.size(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void OnSignal(int nSignal) {
    unsigned char c = static_cast<unsigned char>(nSignal);
    ssize_t n = write(aSignalPipe[1], &c, 1);
    (void)n;
}

// Windows virtual-key code of a Qt key without modifiers, 0 for others.
int VirtualKeyOf(int nKey) {
    if (nKey >= Qt::Key_F1 && nKey <= Qt::Key_F12) return VK_F1 + (nKey - Qt::Key_F1);
    if (nKey == Qt::Key_Delete) return VK_DELETE;
    if (nKey >= Qt::Key_A && nKey <= Qt::Key_Z) return 'A' + (nKey - Qt::Key_A);
    if (nKey >= Qt::Key_0 && nKey <= Qt::Key_9) return '0' + (nKey - Qt::Key_0);
    return 0;
}

}  // namespace

struct zApp::Impl : public QObject {
    explicit Impl(int& argc, char** argv) : qapp(argc, argv) {}

    bool eventFilter(QObject* pObj, QEvent* pEv) override {
        if ((pEv->type() != QEvent::KeyPress && pEv->type() != QEvent::ShortcutOverride) ||
            !pAccel || !pAccelTarget || !pObj->isWidgetType())
            return false;
        auto* pKey = static_cast<QKeyEvent*>(pEv);
        if (pKey->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return false;
        QWidget* pTarget = pAccelTarget->Widget();
        QWidget* pWidget = static_cast<QWidget*>(pObj);
        if (!pTarget || pWidget->window() != pTarget || !pAccelTarget->IsEnabled()) return false;
        uint32_t nCommand = pAccel->CommandOf(VirtualKeyOf(pKey->key()));
        if (nCommand == 0) return false;
        if (pEv->type() == QEvent::ShortcutOverride) {
            pEv->accept();  // the key is ours: no widget shortcut takes it
            return true;
        }
        pAccelTarget->SendMessage(WM_COMMAND, nCommand, 0);
        return true;
    }

    QApplication qapp;
    QTranslator qtTexts;  // Qt's own texts in German, as the program speaks
    zAccelTable* pAccel = nullptr;
    zAppFrame* pAccelTarget = nullptr;
    QSocketNotifier* pSignals = nullptr;
};

zApp::zApp(int& argc, char** argv) {
    // The kit's own option, removed before the program sees the command line.
    nCmdShow = SW_SHOWNORMAL;
    int nOut = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-iconic") == 0) {
            nCmdShow = SW_SHOWMINNOACTIVE;
            continue;
        }
        argv[nOut++] = argv[i];
    }
    argc = nOut;
    argv[argc] = nullptr;

    // One pixel of the program is one pixel of the screen, as on Windows:
    // the screen's logical dpi (QT_FONT_DPI, the desktop's Xft.dpi) reaches
    // the metrics and the fonts, where Qt would otherwise turn 120 dpi into
    // a scale factor over a logical 96. The setting is the kit's alone:
    // programs it starts get the desktop's own.
    const bool bOwnScaling = !qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING");
    if (bOwnScaling) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    desktopOfStart = DesktopEnvironment::Of(argc, argv);
    // Native Wayland where the desktop is a Wayland one, X11 (XWayland)
    // where Qt's Wayland platform cannot start; a platform named by
    // QT_QPA_PLATFORM or -platform wins. Like the scaling, the choice is
    // the kit's alone.
    const bool bOwnPlatform =
        desktopOfStart.strPlatform.empty() && !desktopOfStart.strWayland.empty();
    if (bOwnPlatform) qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    pfnHandlerBefore = qInstallMessageHandler(OnStartMessage);
    p = new Impl(argc, argv);  // QApplication removes Qt's options
    qInstallMessageHandler(pfnHandlerBefore);
    if (bOwnPlatform) qunsetenv("QT_QPA_PLATFORM");
    if (bOwnScaling) qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    pTheApp = this;

    szCmdLine[0] = 0;
    size_t nLen = 0;
    for (int i = 1; i < argc; ++i) {
        size_t n = std::strlen(argv[i]);
        if (nLen + n + 2 > sizeof szCmdLine) break;
        if (nLen) szCmdLine[nLen++] = ' ';
        std::memcpy(szCmdLine + nLen, argv[i], n);
        nLen += n;
        szCmdLine[nLen] = 0;
    }

    p->qapp.installEventFilter(p);
    // Qt's own dialogs (the open-file dialog) speak German inside a German
    // program; without the translations they stay English.
    if (p->qtTexts.load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        p->qapp.installTranslator(&p->qtTexts);
    p->qapp.setQuitOnLastWindowClosed(false);
    QObject::connect(&p->qapp, &QGuiApplication::commitDataRequest, p, [this](QSessionManager&) {
        // The desktop session's save request: the program writes its data.
        if (!pMainFrame || pMainFrame->IsDestroyed()) return;
        pMainFrame->SendMessage(WM_QUERYENDSESSION, 0, 0);
    });

    // Close-on-exec: programs the monitor starts do not inherit the pipe;
    // non-blocking: the handler never waits on a full pipe.
    if (aSignalPipe[0] < 0 && pipe2(aSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction sa = {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
    }
    if (aSignalPipe[0] >= 0) {
        p->pSignals = new QSocketNotifier(aSignalPipe[0], QSocketNotifier::Read, p);
        QObject::connect(p->pSignals, &QSocketNotifier::activated, p, [this] {
            unsigned char c = 0;
            if (read(aSignalPipe[0], &c, 1) != 1) return;
            if (c == SIGINT)
                PostQuitMessage(0);
            else
                EndSession();
        });
    }
}

zApp::~zApp() {
    if (aSignalPipe[0] >= 0) {
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        signal(SIGINT, SIG_DFL);
    }
    delete p;
    if (pTheApp == this) pTheApp = nullptr;
}

zApp* zApp::Instance() {
    return pTheApp;
}

void zApp::SetDesktopEntry(const char* szEntry, const char* szWindowClass) {
    // The entry's name is the Wayland app id; Qt's X11 class (WM_CLASS) is
    // the application name, which the entry names as StartupWMClass.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(szEntry));
    QCoreApplication::setApplicationName(QString::fromLatin1(szWindowClass));
}

void zApp::SetAccelerators(zAccelTable* pTable, zAppFrame* pTarget) {
    p->pAccel = pTable;
    p->pAccelTarget = pTarget;
}

void zApp::SetMessageHandler(uint32_t nMessage, std::function<intptr_t(uint32_t, intptr_t)> fn) {
    if (fn)
        aHandlers[nMessage] = std::move(fn);
    else
        aHandlers.erase(nMessage);
}

int zApp::RunMessageHandler(uint32_t nMessage, uint32_t wParam, intptr_t lParam,
                            intptr_t& rResult) {
    auto it = aHandlers.find(nMessage);
    if (it == aHandlers.end()) return 0;
    auto fn = it->second;  // the handler may remove itself
    rResult = fn(wParam, lParam);
    return rResult != 0;
}

int zApp::Run() {
    int nCode = nQuitCode;
    if (!bQuit) nCode = p->qapp.exec();
    bQuit = 0;
    nQuitCode = 0;
    if (const char* szShot = std::getenv("RUFWACHT_SCREENSHOT"); szShot && *szShot && pMainFrame)
        zScreenshot::SaveWindow(pMainFrame, szShot);
    return nCode;
}

void zApp::PostQuitMessage(int nExitCode) {
    // Ends the running loops, nested ones too, as WM_QUIT does; before the
    // loop runs, Run returns at once.
    bQuit = 1;
    nQuitCode = nExitCode;
    QCoreApplication::exit(nExitCode);
}

void zApp::EndSession() {
    intptr_t nAgree = 1;
    if (pMainFrame && !pMainFrame->IsDestroyed())
        nAgree = pMainFrame->SendMessage(WM_QUERYENDSESSION, 0, 0);
    if (nAgree) PostQuitMessage(0);
}

void zApp::ForgetWindow(zAppFrame* pFrame) {
    if (pMainFrame == pFrame) pMainFrame = nullptr;
    if (p->pAccelTarget == pFrame) {
        p->pAccelTarget = nullptr;
        p->pAccel = nullptr;
    }
}
