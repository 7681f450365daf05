// SPDX-License-Identifier: GPL-3.0-or-later
// The window base over a Qt widget.
#include "platform/qt/zwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#if RUFWACHT_HAS_XCB
#include <xcb/xcb.h>

#include <cstring>
#endif

#include "platform/api/win_constants.h"
#include "platform/qt/zactivation.h"
#include "platform/qt/zansi_text.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zapp_frame.h"
#include "platform/qt/zicon.h"

namespace {
const char* const kWindowProperty = "zWindow";
const char* const kDisabledProperty = "zInputDisabled";

#if RUFWACHT_HAS_XCB
xcb_atom_t InternAtom(xcb_connection_t* c, const char* szName) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(szName)), szName), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}
#endif

// A window hidden while it was an icon keeps "iconic" in its WM_HINTS: Qt
// takes the withdrawal as the end of the minimised state and never writes
// the hints again, so the window manager would map it as an icon once more.
// Before a hidden window is shown normal, its hints (and the window
// manager's states) are set to a normal window, topmost where its flags
// say so.
void PrepareNormalMap(QWidget* w) {
#if RUFWACHT_HAS_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !w->windowHandle()) return;
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = pX11 ? pX11->connection() : nullptr;
    if (!c) return;
    const auto id = xcb_window_t(w->winId());
    // WM_HINTS: flags, input, initial_state, ...: nine 32-bit fields.
    uint32_t aHints[9] = {};
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
    if (r) {
        const int nBytes = std::min(xcb_get_property_value_length(r), int(sizeof aHints));
        if (r->format == 32 && nBytes > 0) std::memcpy(aHints, xcb_get_property_value(r), nBytes);
        free(r);
    }
    const uint32_t kStateHint = 2;
    const uint32_t kNormalState = 1;
    aHints[0] |= kStateHint;
    aHints[2] = kNormalState;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        aHints);
    const xcb_atom_t aState = InternAtom(c, "_NET_WM_STATE");
    const xcb_atom_t aAbove = InternAtom(c, "_NET_WM_STATE_ABOVE");
    if (aState != XCB_ATOM_NONE) {
        if (w->windowFlags() & Qt::WindowStaysOnTopHint)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, aState, XCB_ATOM_ATOM, 32, 1,
                                &aAbove);
        else
            xcb_delete_property(c, id, aState);
    }
    xcb_flush(c);
#else
    (void)w;
#endif
}

bool IsInputEvent(QEvent::Type e) {
    switch (e) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

// Whether pOwner owns pWindow, directly or through other windows.
bool Owns(const QWidget* pOwner, const QWidget* pWindow) {
    for (const QWidget* o = pWindow->parentWidget(); o; o = o->parentWidget())
        if (o == pOwner) return true;
    return false;
}

// Keeps input away from disabled top-level windows, hands the activation of
// a window that waits for a modal one on to that modal window (an owner never
// covers the dialog or message it waits for), and keeps modal windows from
// becoming icons.
class InputGate : public QObject {
public:
    bool eventFilter(QObject* pObj, QEvent* pEv) override {
        if (!pObj->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(pObj);
        if (IsInputEvent(pEv->type())) return !zWindow::IsTopLevelEnabled(w->window());
        if (pEv->type() == QEvent::WindowStateChange && w->isWindow() && w->isModal() &&
            (w->windowState() & Qt::WindowMinimized)) {
            // A modal window is never an icon: its owner would wait for a
            // window nobody sees. Some window managers minimise dialogs all
            // the same.
            QPointer<QWidget> pModal = w;
            QTimer::singleShot(0, w, [pModal] {
                if (!pModal || !pModal->isVisible()) return;
                pModal->setWindowState(pModal->windowState() & ~Qt::WindowMinimized);
                pModal->show();
                pModal->raise();
                pModal->activateWindow();
            });
        }
        if (pEv->type() == QEvent::WindowActivate && w->isWindow()) {
            QPointer<QWidget> pOwner = w;
            QTimer::singleShot(0, w, [pOwner] {
                QWidget* pModal = QApplication::activeModalWidget();
                if (!pOwner || !pModal || !pModal->isVisible() ||
                    QApplication::activeWindow() != pOwner || !Owns(pOwner, pModal))
                    return;
                pModal->raise();
                zActivation::Handover(pModal);
            });
        }
        return false;
    }
};

void InstallInputGate() {
    static QPointer<InputGate> pGate;
    if (pGate || !qApp) return;
    pGate = new InputGate;
    pGate->setParent(qApp);
    qApp->installEventFilter(pGate);
}
}  // namespace

struct zWindow::WidgetRef {
    QPointer<QWidget> p;
};

zWindow::zWindow(zWindow* pParent, QWidget* pOwnWidget)
    : pParentWindow(pParent), pRef(new WidgetRef) {
    AttachWidget(pOwnWidget);
}

zWindow::zWindow(zWindow* pParent) : pParentWindow(pParent), pRef(new WidgetRef) {}

zWindow::~zWindow() {
    QWidget* w = pRef->p.data();
    if (w) {
        if (zWindow::FromWidget(w) == this) w->setProperty(kWindowProperty, QVariant());
        if (bOwnsWidget) delete w;
    }
    delete pRef;
}

void zWindow::AttachWidget(QWidget* pOwnWidget) {
    InstallInputGate();
    pRef->p = pOwnWidget;
    if (pOwnWidget)
        pOwnWidget->setProperty(kWindowProperty,
                                QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

QWidget* zWindow::Widget() const {
    return pRef->p.data();
}

zWindow* zWindow::FromWidget(QWidget* pWidget) {
    if (!pWidget) return nullptr;
    QVariant v = pWidget->property(kWindowProperty);
    return v.isValid() ? reinterpret_cast<zWindow*>(v.value<quintptr>()) : nullptr;
}

void zWindow::Show(int nMode) {
    QWidget* w = Widget();
    if (!w) return;
    // ShowWindow sends no WM_SYSCOMMAND: only the user's minimise and
    // restore through the desktop are system commands.
    auto* pFrame = dynamic_cast<zAppFrame*>(this);
    int bOldKitChange = pFrame ? pFrame->SetKitChange(1) : 0;
    if (!pFrame || !pFrame->ShowOnTray(nMode)) ShowWidget(w, nMode);
    if (pFrame) pFrame->SetKitChange(bOldKitChange);
}

void zWindow::ShowWidget(QWidget* w, int nMode) {
    switch (nMode) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (w->isWindow() && zActivation::OnWayland()) {
                // No icon to go to (no tray): a window nobody could reach
                // is worse than one that stays, so it shows as it is.
                if (!w->isVisible()) {
                    w->setAttribute(Qt::WA_ShowWithoutActivating);
                    w->show();
                    w->setAttribute(Qt::WA_ShowWithoutActivating, false);
                }
            } else if (w->isWindow()) {
                if (nMode == SW_SHOWMINNOACTIVE) w->setAttribute(Qt::WA_ShowWithoutActivating);
                w->showMinimized();
                w->setAttribute(Qt::WA_ShowWithoutActivating, false);
            } else {
                w->show();
            }
            break;
        case SW_SHOW:
            w->show();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        default:
            if (w->isWindow()) {
                if (!w->isVisible()) PrepareNormalMap(w);
                w->showNormal();
                w->raise();
                zActivation::Activate(w);
            } else {
                w->show();
            }
            break;
    }
}

int zWindow::IsVisible() const {
    int bIconic = 0;
    int bVisible = 0;
    if (auto* pFrame = dynamic_cast<const zAppFrame*>(this);
        pFrame && pFrame->TrayIconState(bIconic, bVisible))
        return bVisible;
    QWidget* w = Widget();
    return w && w->isVisible() ? 1 : 0;
}

int zWindow::IsIconic() const {
    int bIconic = 0;
    int bVisible = 0;
    if (auto* pFrame = dynamic_cast<const zAppFrame*>(this);
        pFrame && pFrame->TrayIconState(bIconic, bVisible))
        return bIconic;
    QWidget* w = Widget();
    return w && w->isWindow() && w->isMinimized() ? 1 : 0;
}

void zWindow::Enable(int bEnable) {
    QWidget* w = Widget();
    if (!w) return;
    if (w->isWindow())
        EnableTopLevel(w, bEnable);
    else
        w->setEnabled(bEnable != 0);
}

int zWindow::IsEnabled() const {
    QWidget* w = Widget();
    if (!w) return 0;
    return (w->isWindow() ? IsTopLevelEnabled(w) : w->isEnabled()) ? 1 : 0;
}

void zWindow::EnableTopLevel(QWidget* pWindow, int bEnable) {
    // Qt's own disabling would grey every control of the window.
    if (!pWindow) return;
    InstallInputGate();  // also for windows the kit did not make
    pWindow->setProperty(kDisabledProperty, bEnable ? QVariant() : QVariant(true));
}

int zWindow::IsTopLevelEnabled(const QWidget* pWindow) {
    return pWindow && pWindow->isEnabled() && !pWindow->property(kDisabledProperty).toBool() ? 1
                                                                                             : 0;
}

void zWindow::SetTitle(const char* szTitle) {
    if (QWidget* w = Widget()) w->setWindowTitle(zAnsiText::ToUnicode(szTitle));
}

std::string zWindow::GetTitle() const {
    QWidget* w = Widget();
    return w ? zAnsiText::FromUnicode(w->windowTitle()) : std::string();
}

int zWindow::GetWindowRect(zRect& rc) const {
    QWidget* w = Widget();
    if (!w) return 0;
    if (w->isWindow()) {
        if (QGuiApplication::platformName().startsWith("wayland")) return 0;
        QRect r = w->frameGeometry();
        rc = zRect::FromSize(r.x(), r.y(), w->width() + nNonClientX, w->height() + nNonClientY);
    } else {
        QPoint pt = w->mapToGlobal(QPoint(0, 0));
        rc = zRect::FromSize(pt.x(), pt.y(), w->width(), w->height());
    }
    return 1;
}

void zWindow::GetClientRect(zRect& rc) const {
    QWidget* w = Widget();
    if (!w) {
        rc = zRect{};
        return;
    }
    // A frame's client area lies below its menu bar, as on Windows.
    int nMenu = 0;
    if (auto* pMain = qobject_cast<QMainWindow*>(w);
        pMain && pMain->menuWidget() &&
        (!pMain->menuWidget()->isHidden() ||
         pMain->menuWidget()->property(kDeferredBarProperty).toBool()))
        nMenu = pMain->menuWidget()->height();
    rc = zRect::FromSize(0, 0, w->width(), std::max(w->height() - nMenu, 0));
}

void zWindow::MoveWindow(int x, int y, int cx, int cy) {
    QWidget* w = Widget();
    if (!w) return;
    if (w->isWindow()) {
        w->move(x, y);
        QSize sz(std::max(cx - nNonClientX, 1), std::max(cy - nNonClientY, 1));
        // A window without a sizing border keeps the size the program gives
        // it: the window manager offers neither resizing nor maximising.
        if (bFixedSize)
            w->setFixedSize(sz);
        else
            w->resize(sz);
    } else {
        w->setGeometry(x, y, cx, cy);
    }
}

void zWindow::SetFocus() {
    QWidget* w = Widget();
    if (!w) return;
    if (w->isWindow()) {
        zActivation::Activate(w);
        w->setFocus(Qt::OtherFocusReason);
    } else {
        w->setFocus(Qt::OtherFocusReason);
    }
}

void zWindow::Activate() {
    QWidget* w = Widget();
    if (!w) return;
    w->window()->raise();
    zActivation::Activate(w->window());
}

void zWindow::SetStaysOnTop(QWidget* w, int bOnTop) {
    if (!w) return;
    Qt::WindowFlags f = w->windowFlags();
    f.setFlag(Qt::WindowStaysOnTopHint, bOnTop != 0);
    if (f == w->windowFlags()) return;
    if (QWindow* pHandle = w->windowHandle()) {
        // QWidget::setWindowFlags would hide the window and map it anew.
        w->overrideWindowFlags(f);
        pHandle->setFlags(f);
    } else {
        w->setWindowFlags(f);
    }
}

int zWindow::OwnerStaysOnTop(const QWidget* pOwner) {
    if (!pOwner) {
        zApp* pApp = zApp::Instance();
        zAppFrame* pMain = pApp ? pApp->GetMainWindow() : nullptr;
        pOwner = pMain ? pMain->Widget() : nullptr;
    }
    for (const QWidget* w = pOwner; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->windowFlags() & Qt::WindowStaysOnTopHint) return 1;
    return 0;
}

zWindow* zWindow::GetActiveWindow() {
    return FromWidget(QApplication::activeWindow());
}

// A minimised frame shows the icon that its message hook names for
// WM_QUERYDRAGICON: repainting the icon is changing the window icon.
static void RefreshFrameIcon(zWindow* pWindow) {
    auto* pFrame = dynamic_cast<zAppFrame*>(pWindow);
    if (!pFrame || !pFrame->IsIconic() || pFrame->IsDestroyed()) return;
    intptr_t h = pFrame->SendMessage(WM_QUERYDRAGICON, 0, 0);
    if (h) pFrame->SetIcon(reinterpret_cast<zIcon*>(h));
}

void zWindow::Invalidate(int) {
    // Qt paints the whole background of a widget in any case.
    if (QWidget* w = Widget()) w->update();
    RefreshFrameIcon(this);
}

void zWindow::Update() {
    if (QWidget* w = Widget()) w->repaint();
}
