// SPDX-License-Identifier: GPL-3.0-or-later
// Window activation with xdg-activation tokens.
#include "platform/qt/zactivation.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/xdg_activation_client.h"

namespace {

constexpr char szTokenVariable[] = "XDG_ACTIVATION_TOKEN";
// Tokens are short (a compositor's are 32 to 64 characters); anything far
// longer is no token.
constexpr size_t nMaxToken = 1024;

// Waits for a window's expose, then activates it with the token it was
// given. A window that stays unexposed (mapped, but on a workspace nobody
// looks at: Qt takes it for hidden when the compositor stops asking for
// frames) is activated after a short while all the same.
class ExposeWaiter : public QObject {
public:
    ExposeWaiter(QWidget* pWindow, QByteArray token)
        : QObject(pWindow->windowHandle()), pWidget(pWindow), strToken(std::move(token)) {
        pWindow->windowHandle()->installEventFilter(this);
        QTimer::singleShot(nWaitMs, this, [this] { Activate(); });
    }

    bool eventFilter(QObject* pObj, QEvent* pEv) override {
        auto* pHandle = qobject_cast<QWindow*>(pObj);
        if (pEv->type() == QEvent::Expose && pHandle && pHandle->isExposed())
            QTimer::singleShot(0, this, [this] { Activate(); });
        return false;
    }

private:
    static constexpr int nWaitMs = 250;

    void Activate() {
        if (bDone) return;
        bDone = true;
        if (pWidget && pWidget->isVisible()) {
            if (!strToken.isEmpty()) qputenv(szTokenVariable, strToken);
            pWidget->activateWindow();
        }
        deleteLater();
    }

    QPointer<QWidget> pWidget;
    QByteArray strToken;
    bool bDone = false;
};

}  // namespace

bool zActivation::OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void zActivation::SetToken(const std::string& strToken) {
    bool bValid = !strToken.empty() && strToken.size() <= nMaxToken;
    for (unsigned char c : strToken)
        if (c < 0x21 || c > 0x7E) bValid = false;
    if (bValid)
        qputenv(szTokenVariable, QByteArray::fromStdString(strToken));
    else
        qunsetenv(szTokenVariable);
}

void zActivation::Activate(QWidget* pWindow) {
    if (!pWindow) return;
    QWidget* w = pWindow->window();
    if (!OnWayland()) {
        w->activateWindow();
        return;
    }
    // A hidden window has no surface to activate: the token waits for its
    // show.
    if (!w->isVisible()) return;
    QWindow* pHandle = w->windowHandle();
    if (!pHandle || pHandle->isExposed()) {
        w->activateWindow();
        return;
    }
    // Mapped but not on the screen yet: the token is kept for the expose.
    QByteArray token = qgetenv(szTokenVariable);
    qunsetenv(szTokenVariable);
    new ExposeWaiter(w, token);
}

void zActivation::Handover(QWidget* pWindow) {
    if (!pWindow) return;
    if (OnWayland())
        SetToken(
            XdgActivationClient::RequestToken(QGuiApplication::desktopFileName().toStdString()));
    Activate(pWindow);
}
