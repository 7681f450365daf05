// SPDX-License-Identifier: GPL-3.0-or-later
// org.freedesktop.timedate1 SetTime, its answer awaited in a nested event
// loop.
#include "platform/qt/dbus_time_service.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Swallows the user's input while the program waits for the service: the
// clicks and keys are dropped, not kept for later.
class InputBlocker : public QObject {
public:
    // Installed on the application object, the filter sees the events of all its objects before
    // they do; true ends the handling of an event.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        switch (pEvent->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return true;
            case QEvent::Close:
                // A window closed by the window manager stays open.
                return pEvent->spontaneous();
            default:
                return QObject::eventFilter(pObject, pEvent);
        }
    }
};

// Sorts D-Bus error names into the reasons a caller can tell apart. Only a name not listed here is
// handed on as text.
ClockResult FromError(const QDBusError& error) {
    const QString strName = error.name();
    // No one answers under the service's name, or the connection itself is gone.
    if (strName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        strName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        strName == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return ClockResult::Refused(ClockResult::NoService);
    if (strName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        strName == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
        return ClockResult::Refused(ClockResult::NoAnswer);
    // A denied request and an authorization dialog the user cancelled both count as missing
    // permission.
    if (strName == QLatin1String("org.freedesktop.DBus.Error.AccessDenied") ||
        strName == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
        strName == QLatin1String("org.freedesktop.PolicyKit1.Error.NotAuthorized") ||
        strName == QLatin1String("org.freedesktop.PolicyKit1.Error.Cancelled"))
        return ClockResult::Refused(ClockResult::NoPermission);
    return ClockResult::Refused(ClockResult::ServiceRefused, strName.toStdString());
}

}  // namespace

// Sends the request and returns only once it is answered or has run out of time. With an
// application object the wait is a nested event loop, so windows keep painting and timers keep
// firing while input is held off; callers must expect other code to run meanwhile.
ClockResult DbusTimeService::SetRealtime(int64_t nMicroseconds) {
    // A connection set in bus takes precedence over the system bus.
    QDBusConnection conn = bus ? *bus : QDBusConnection::systemBus();
    if (!conn.isConnected()) return ClockResult::Refused(ClockResult::NoService);
    QDBusMessage m =
        QDBusMessage::createMethodCall("org.freedesktop.timedate1", "/org/freedesktop/timedate1",
                                       "org.freedesktop.timedate1", "SetTime");
    // Absolute time (relative false), the user may be asked (interactive).
    m << qlonglong(nMicroseconds) << false << true;
    // Sets the flag in the message header; the argument true above is the service's own, separate
    // permission to ask.
    m.setInteractiveAuthorizationAllowed(true);

    // Without an application object there is no event loop to run, so the call simply blocks.
    if (QCoreApplication::instance() == nullptr) {
        const QDBusMessage r = conn.call(m, QDBus::Block, nMs);
        if (r.type() == QDBusMessage::ReplyMessage) return {};
        return FromError(QDBusError(r));
    }

    QDBusPendingCall call = conn.asyncCall(m, nMs);
    QDBusPendingCallWatcher watcher(call);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // The bus library ends the call after nMs; the timer makes sure of it.
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Started before the loop, with the same limit as the call.
    stop.start(nMs);

    InputBlocker blocker;
    QCoreApplication::instance()->installEventFilter(&blocker);
    // A program without a GUI has no cursor to change.
    const bool bCursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (bCursor) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // If the answer is already there, no loop is entered.
    if (!call.isFinished()) loop.exec();
    if (bCursor) QGuiApplication::restoreOverrideCursor();
    // The blocker is a local object, and input must work again before the caller shows a result.
    QCoreApplication::instance()->removeEventFilter(&blocker);

    // Still unfinished here means that the timer ended the loop. This test must come first, since
    // a pending call has no error to read.
    if (!call.isFinished()) return ClockResult::Refused(ClockResult::NoAnswer);
    // An empty result stands for success.
    if (!call.isError()) return {};
    return FromError(call.error());
}
