// SPDX-License-Identifier: GPL-3.0-or-later
// Windows found by name on the session bus, and posting to them.
#include "platform/qt/dbus_window_registry.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>

#include "platform/qt/zactivation.h"

namespace {
// Publishes windows under session bus names and posts messages to windows by name. A published
// window has its own connection and exported object, and the registry's map owns it: erasing the
// entry takes it off the bus. An incoming call is copied and queued, so the sink runs from the
// event loop and not inside the D-Bus call.
int nConnectionSerial = 0;
}

class DbusWindowObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.rufwacht.Window")
public:
    explicit DbusWindowObject(WindowMessageSink* p) : pSink(p) {}
    WindowMessageSink* pSink;

public slots:
    // Returns at once; the window sees the message from the message loop.
    Q_NOREPLY void PostMessage(uint nMessage, uint wParam, const QByteArray& lParam) {
        std::vector<uint8_t> a(lParam.begin(), lParam.end());
        QPointer<DbusWindowObject> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, nMessage, wParam, a] {
                // A message still queued when its window is withdrawn is dropped, because the
                // object is gone or its sink is null.
                if (self && self->pSink) self->pSink->WindowMessagePosted(nMessage, wParam, a);
            },
            Qt::QueuedConnection);
    }
};

// The monitor's interface beside org.rufwacht.Window: Activate hands over
// the activation token of the program that asks the window to show itself
// (rufzeige's XDG_ACTIVATION_TOKEN); the show command follows as a post.
class DbusActivationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.rufwacht.Monitor")
public:
    explicit DbusActivationAdaptor(QObject* pParent) : QDBusAbstractAdaptor(pParent) {}

public slots:
    // Taken at once, so that the post sent after it finds the token.
    Q_NOREPLY void Activate(const QString& strToken) {
        zActivation::SetToken(strToken.toStdString());
    }
};

class DbusPublishedWindow {
public:
    DbusPublishedWindow(const QString& strConnection, WindowMessageSink* pSink)
        : strConnectionName(strConnection),
          conn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, strConnection)),
          object(pSink),
          adaptor(&object) {}

    ~DbusPublishedWindow() {
        object.pSink = nullptr;
        if (!strBusName.isEmpty() && conn.isConnected()) conn.unregisterService(strBusName);
        conn.unregisterObject("/");
        QDBusConnection::disconnectFromBus(strConnectionName);
    }

    bool Start(const QString& strName) {
        if (!conn.isConnected() || !conn.interface()) return false;
        if (!conn.registerObject("/", &object,
                                 QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors))
            return false;
        // The newest holder wins, as SetProp on the desktop window would.
        QDBusReply<QDBusConnectionInterface::RegisterServiceReply> r =
            conn.interface()->registerService(strName,
                                              QDBusConnectionInterface::ReplaceExistingService,
                                              QDBusConnectionInterface::AllowReplacement);
        if (!r.isValid() || r.value() != QDBusConnectionInterface::ServiceRegistered) return false;
        strBusName = strName;
        return true;
    }

    QString strConnectionName;
    QDBusConnection conn;
    DbusWindowObject object;
    DbusActivationAdaptor adaptor;  // a child of object
    // Empty until the name is owned, so the destructor gives back only a name that Start obtained.
    QString strBusName;
};

DbusWindowRegistry::DbusWindowRegistry() = default;
// Defined where DbusPublishedWindow is complete, as unique_ptr needs to delete it.
DbusWindowRegistry::~DbusWindowRegistry() = default;

int DbusWindowRegistry::PublishWindow(const char* szBusName, WindowMessageSink* pSink) {
    if (!szBusName || !*szBusName) return 0;
    // The earlier window of this name goes first; if the new one fails to start, the name has no
    // entry.
    aPublished.erase(szBusName);
    // Qt shares connections by name within the process, so the serial keeps them apart: the first
    // is rufwacht-window-1, the next rufwacht-window-2.
    auto p = std::make_unique<DbusPublishedWindow>(
        QString("rufwacht-window-%1").arg(++nConnectionSerial), pSink);
    if (!p->Start(QString::fromUtf8(szBusName))) return 0;
    aPublished[szBusName] = std::move(p);
    return 1;
}

void DbusWindowRegistry::WithdrawWindow(const char* szBusName) {
    if (szBusName) aPublished.erase(szBusName);
}

int DbusWindowRegistry::FindWindow(const char* szBusName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!szBusName || !bus.isConnected() || !bus.interface()) return 0;
    QDBusReply<bool> r = bus.interface()->isServiceRegistered(QString::fromUtf8(szBusName));
    return r.isValid() && r.value() ? 1 : 0;
}

int DbusWindowRegistry::PostMessage(const char* szBusName, uint32_t nMessage, uint32_t wParam,
                                    const std::vector<uint8_t>& lParam) {
    if (!FindWindow(szBusName)) return 0;
    QDBusMessage m = QDBusMessage::createMethodCall(QString::fromUtf8(szBusName), "/",
                                                    "org.rufwacht.Window", "PostMessage");
    // Without this the bus could start a program for a name that has lost its owner since the
    // check.
    m.setAutoStartService(false);
    m << uint(nMessage) << uint(wParam)
      << QByteArray(reinterpret_cast<const char*>(lParam.data()), qsizetype(lParam.size()));
    // Sent without waiting for a reply.
    return QDBusConnection::sessionBus().send(m) ? 1 : 0;
}

#include "dbus_window_registry.moc"
