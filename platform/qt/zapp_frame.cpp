// SPDX-License-Identifier: GPL-3.0-or-later
// The frame window: a Qt main window whose events become the Windows
// messages of the message hook.
#include "platform/qt/zapp_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPointer>
#include <QWindowStateChangeEvent>
#if RUFWACHT_HAS_XCB
#include <xcb/xcb.h>

#include <QGuiApplication>
#endif

#include "platform/api/win_constants.h"
#include "platform/api/window_registry.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/qt/zactivation.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zicon.h"
#include "platform/qt/zmenu.h"
#include "platform/qt/zmenu_bar_style.h"

class zFrameWidget : public QMainWindow {
public:
    explicit zFrameWidget(zAppFrame* pOwner) : pFrame(pOwner) {}

    zAppFrame* pFrame;
    int bKitChange = 0;  // the kit itself is changing state: no messages
    int bClosing = 0;
    int bShownOnce = 0;  // the window was shown at least once
    int bFixed = 0;      // no sizing border: neither maximised nor full screen

    // The first show maps the window before the menu bar is laid out: the
    // bar's layout needs the font database, whose first filling through
    // fontconfig takes longer than the rest of the show. The bar joins the
    // window right after the map request went out, before anything paints,
    // so the first picture already has it; the window's size does not
    // change (a frame's outer size never depends on its bar).
    void setVisible(bool bVisible) override {
        QMainWindow::setVisible(bVisible);
        if (!bVisible || bShownOnce) return;
        bShownOnce = 1;
        QWidget* pBar = menuWidget();
        if (!pBar || !pBar->property(kDeferredBarProperty).toBool()) return;
#if RUFWACHT_HAS_XCB
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (pX11 && pX11->connection()) xcb_flush(pX11->connection());
        }
#endif
        pBar->setProperty(kDeferredBarProperty, QVariant());
        pBar->show();
        if (layout()) layout()->activate();
    }

protected:
    void closeEvent(QCloseEvent* pEv) override {
        pEv->ignore();
        if (!pFrame || bKitChange || bClosing || pFrame->IsDestroyed()) return;
        // The close button: the system menu's close command.
        pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void moveEvent(QMoveEvent* pEv) override {
        QMainWindow::moveEvent(pEv);
        if (!pFrame || pFrame->IsDestroyed()) return;
        QPoint pt = frameGeometry().topLeft();
        pFrame->SendMessage(WM_MOVE, 0,
                            intptr_t((uint32_t(pt.y() & 0xFFFF) << 16) | (pt.x() & 0xFFFF)));
    }
    void changeEvent(QEvent* pEv) override {
        QMainWindow::changeEvent(pEv);
        // A window of a fixed size keeps it, whatever the window manager
        // offers in its window menu (xfwm4 offers full screen).
        constexpr Qt::WindowStates kSized = Qt::WindowFullScreen | Qt::WindowMaximized;
        if (pEv->type() == QEvent::WindowStateChange && bFixed && (windowState() & kSized)) {
            QPointer<zFrameWidget> self = this;
            QMetaObject::invokeMethod(
                this,
                [self, kSized] {
                    if (self && (self->windowState() & kSized))
                        self->setWindowState(self->windowState() & ~kSized);
                },
                Qt::QueuedConnection);
            return;
        }
        if (pEv->type() != QEvent::WindowStateChange || !pFrame || bKitChange ||
            pFrame->IsDestroyed())
            return;
        // A hidden window's state changes are none of the user's: a window
        // manager that forgets the state of a withdrawn icon must not
        // restore it.
        if (!isVisible()) return;
        auto* pState = static_cast<QWindowStateChangeEvent*>(pEv);
        bool bWasMin = pState->oldState() & Qt::WindowMinimized;
        bool bIsMin = windowState() & Qt::WindowMinimized;
        // The user minimised or restored through the desktop.
        if (bIsMin && !bWasMin) pFrame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        if (!bIsMin && bWasMin) pFrame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
};

struct zAppFrame::Impl {
    zFrameWidget* pWidget;
    std::function<int()> fnInitMenu;
    zIcon* pIcon = nullptr;
    int bTopmost = 0;
    zTrayIcon* pIconTray = nullptr;  // the icon where the platform has none
    int bTrayIconic = 0;             // minimised into the tray
    int bTrayShown = 0;              // and shown there (not hidden with SW_HIDE)
};

zAppFrame::zAppFrame(zWindow* pParent, const zRect& rc, uint32_t dwStyle, const char* szTitle)
    : zWindow(pParent), p(new Impl) {
    p->pWidget = new zFrameWidget(this);
    AttachWidget(p->pWidget);
    QtScreenMetrics metrics;
    nNonClientX = metrics.GetSystemMetrics(SM_CYBORDER);
    nNonClientY = metrics.GetSystemMetrics(SM_CYCAPTION) + metrics.GetSystemMetrics(SM_CYBORDER);
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dwStyle & WS_SYSMENU) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dwStyle & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
    if ((dwStyle & WS_MAXIMIZEBOX) && (dwStyle & WS_THICKFRAME)) f |= Qt::WindowMaximizeButtonHint;
    bFixedSize = (dwStyle & WS_THICKFRAME) ? 0 : 1;
    p->pWidget->bFixed = bFixedSize;
    p->pWidget->setWindowFlags(f);
    p->pWidget->setCentralWidget(new QWidget);
    SetTitle(szTitle);
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
    if (zApp* pApp = zApp::Instance(); pApp && !pApp->GetMainWindow()) pApp->SetMainWindow(this);
}

zAppFrame::~zAppFrame() {
    if (zApp* pApp = zApp::Instance()) pApp->ForgetWindow(this);
    if (pMenu) pMenu->AttachTo(nullptr, nullptr);
    p->pWidget->pFrame = nullptr;  // events during the widget's deletion go nowhere
    bDestroyed = 1;
    delete p;
}

void zAppFrame::SetMenu(zMenu* pNewMenu) {
    if (pMenu) pMenu->AttachTo(nullptr, nullptr);
    pMenu = pNewMenu;
    QMenuBar* pBar = p->pWidget->menuBar();
    QtScreenMetrics metrics;
    zMenuBarStyle::Apply(pBar, metrics.GetSystemMetrics(SM_CYMENU));
    // Before the first show the bar waits, hidden, for the window's map.
    if (!p->pWidget->bShownOnce && !pBar->property(kDeferredBarProperty).toBool()) {
        pBar->setProperty(kDeferredBarProperty, true);
        pBar->hide();
    }
    if (pMenu) pMenu->AttachTo(this, pBar);
}

void zAppFrame::DrawMenuBar() {
    p->pWidget->menuBar()->update();
}

void zAppFrame::SetInitMenuHandler(std::function<int()> fnHandler) {
    p->fnInitMenu = std::move(fnHandler);
}

void zAppFrame::SetIcon(zIcon* pIcon) {
    p->pIcon = pIcon;
    p->pWidget->setWindowIcon(pIcon ? pIcon->Icon() : QIcon());
    // A minimised window paints nothing, and nothing else may reach the X
    // server before the next icon: each icon goes out at once.
#if RUFWACHT_HAS_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (pX11 && pX11->connection()) xcb_flush(pX11->connection());
    }
#endif
}

void zAppFrame::SetIconTray(zTrayIcon* pTray) {
    const int bWasIcon = IconIsTray() && p->bTrayIconic && p->bTrayShown;
    p->pIconTray = pTray;
    if (IconIsTray()) return;
    p->bTrayIconic = 0;
    p->bTrayShown = 0;
    // An icon nobody could reach any more is a window again.
    zApp* pApp = zApp::Instance();
    if (bWasIcon && !bDestroyed && !(pApp && pApp->IsQuitting())) {
        int bOld = SetKitChange(1);
        p->pWidget->showNormal();
        SetKitChange(bOld);
    }
}

int zAppFrame::IconIsTray() const {
    return p->pIconTray != nullptr && !HasPlatformIcons() ? 1 : 0;
}

int zAppFrame::HasPlatformIcons() {
    return zActivation::OnWayland() ? 0 : 1;
}

int zAppFrame::ShowOnTray(int nMode) {
    if (!IconIsTray()) return 0;
    zFrameWidget* w = p->pWidget;
    switch (nMode) {
        case SW_HIDE:
            p->bTrayShown = 0;
            w->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            p->bTrayIconic = 1;
            p->bTrayShown = 1;
            w->hide();
            break;
        case SW_SHOW:
            // An icon shows as the icon it is.
            if (p->bTrayIconic)
                p->bTrayShown = 1;
            else
                w->show();
            break;
        default:
            p->bTrayIconic = 0;
            p->bTrayShown = 0;
            w->showNormal();
            w->raise();
            zActivation::Activate(w);
            break;
    }
    return 1;
}

int zAppFrame::TrayIconState(int& bIconic, int& bVisible) const {
    if (!IconIsTray()) return 0;
    bIconic = p->bTrayIconic;
    bVisible = p->bTrayIconic ? p->bTrayShown : (p->pWidget->isVisible() ? 1 : 0);
    return 1;
}

void zAppFrame::SetTopmost(int bTopmost) {
    p->bTopmost = bTopmost ? 1 : 0;
    QWidget* w = p->pWidget;
    int bOldKitChange = SetKitChange(1);
    SetStaysOnTop(w, bTopmost);
    // The windows it owns (an open dialog, a message over it) go with it and
    // stay above it.
    for (QWidget* pTop : QApplication::topLevelWidgets()) {
        for (QWidget* o = pTop->parentWidget(); o; o = o->parentWidget())
            if (o == w) {
                SetStaysOnTop(pTop, bTopmost || OwnerStaysOnTop(pTop->parentWidget()));
                break;
            }
    }
    SetKitChange(bOldKitChange);
}

int zAppFrame::SetKitChange(int bKitChange) {
    int bOld = p->pWidget->bKitChange;
    p->pWidget->bKitChange = bKitChange;
    return bOld;
}

int zAppFrame::CanStayOnTop() {
    return zActivation::OnWayland() ? 0 : 1;
}

int zAppFrame::IsTopmost() const {
    return (p->pWidget->windowFlags() & Qt::WindowStaysOnTopHint) ? 1 : 0;
}

intptr_t zAppFrame::SendMessage(uint32_t nMessage, uint32_t wParam, intptr_t lParam) {
    if (bDestroyed && nMessage != WM_DESTROY) return 0;
    zApp* pApp = zApp::Instance();
    intptr_t nResult = 0;
    if (pApp && pApp->GetMainWindow() == this &&
        pApp->RunMessageHandler(nMessage, wParam, lParam, nResult))
        return nResult;
    return Nachricht(nMessage, wParam, lParam);
}

void zAppFrame::PostMessage(uint32_t nMessage, uint32_t wParam, intptr_t lParam) {
    QPointer<QWidget> w = p->pWidget;
    QMetaObject::invokeMethod(
        p->pWidget,
        [this, w, nMessage, wParam, lParam] {
            if (w && !bDestroyed) SendMessage(nMessage, wParam, lParam);
        },
        Qt::QueuedConnection);
}

intptr_t zAppFrame::Nachricht(uint32_t nMessage, uint32_t wParam, intptr_t lParam) {
    return DefaultProcessing(nMessage, wParam, lParam);
}

int zAppFrame::Kommando(uint32_t) {
    return 0;
}

int zAppFrame::PaintingSuppressed() {
    return 0;
}

intptr_t zAppFrame::DefaultProcessing(uint32_t nMessage, uint32_t wParam, intptr_t lParam) {
    zFrameWidget* w = p->pWidget;
    switch (nMessage) {
        case WM_COMMAND:
            return Kommando(wParam & 0xFFFF);
        case WM_INITMENU:
            return p->fnInitMenu ? p->fnInitMenu() : 0;
        case WM_QUERYENDSESSION:
            return 1;
        case WM_QUERYDRAGICON:
            return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    if (IconIsTray()) {
                        if (!IsIconic() || !IsVisible()) {
                            w->bKitChange = 1;
                            ShowOnTray(SW_SHOWMINIMIZED);
                            w->bKitChange = 0;
                        }
                        return 0;
                    }
                    // Wayland without a tray: the window stays as it is.
                    if (zActivation::OnWayland()) return 0;
                    // A hidden window may be minimised already (hidden from
                    // its icon): it is shown as an icon again.
                    if (!w->isMinimized() || !w->isVisible()) {
                        w->bKitChange = 1;
                        w->showMinimized();
                        w->bKitChange = 0;
                    }
                    return 0;
                case SC_RESTORE:
                    w->bKitChange = 1;
                    if (!ShowOnTray(SW_RESTORE)) w->showNormal();
                    w->bKitChange = 0;
                    return 0;
                case SC_CLOSE:
                    return SendMessage(WM_CLOSE, 0, 0);
                default:
                    return 0;
            }
        case WM_CLOSE:
            if (!bDestroyed) {
                // DestroyWindow: the window goes, WM_DESTROY follows; the
                // main window's end also ends the message loop.
                w->bKitChange = 1;
                w->hide();
                w->bKitChange = 0;
                SendMessage(WM_DESTROY, 0, 0);
                bDestroyed = 1;
                zApp* pApp = zApp::Instance();
                if (pApp && pApp->GetMainWindow() == this) pApp->PostQuitMessage(0);
            }
            return 0;
        default:
            (void)lParam;
            return 0;
    }
}

int zAppFrame::Publish(WindowRegistry& rRegistry, const char* szBusName) {
    return rRegistry.PublishWindow(szBusName, this);
}

void zAppFrame::Withdraw(WindowRegistry& rRegistry, const char* szBusName) {
    rRegistry.WithdrawWindow(szBusName);
}

int zAppFrame::AcceptsPostedMessage(uint32_t nMessage, uint32_t wParam) {
    if (nMessage == WM_COMMAND || nMessage == WM_CLOSE) return 1;
    if (nMessage == WM_SYSCOMMAND) {
        uint32_t nCmd = wParam & 0xFFF0;
        return nCmd == SC_MINIMIZE || nCmd == SC_RESTORE || nCmd == SC_CLOSE;
    }
    return 0;
}

void zAppFrame::WindowMessagePosted(uint32_t nMessage, uint32_t wParam,
                                    const std::vector<uint8_t>&) {
    if (!bDestroyed && AcceptsPostedMessage(nMessage, wParam)) SendMessage(nMessage, wParam, 0);
}
