// org.freedesktop.timedate1 SetTime on the system bus.
#include "platform/qt/dbus_time_service.h"

#include <QDBusConnection>
#include <QDBusMessage>

int DbusTimeService::SetRealtime(int64_t nMicroseconds) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return 0;
    QDBusMessage m =
        QDBusMessage::createMethodCall("org.freedesktop.timedate1", "/org/freedesktop/timedate1",
                                       "org.freedesktop.timedate1", "SetTime");
    m << qlonglong(nMicroseconds) << false << false;
    QDBusMessage r = bus.call(m, QDBus::Block, 5000);
    return r.type() == QDBusMessage::ReplyMessage ? 1 : 0;
}
