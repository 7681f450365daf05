// SPDX-License-Identifier: GPL-3.0-or-later
// wachtempfaenger: a stand-in for the program that wants the per-call
// notification. It owns org.rufwacht.WachtEventHandler on the session bus
// and prints every message posted to its window, one line each:
//   <message> <wParam> <lParam bytes as lower-case hex pairs>
// With --zeit every line starts with the time of arrival in microseconds
// since 1970 (as `date +%s%6N` gives it; for measuring the road of a call). Used by the end-to-end
// tests, the benchmark and the demo.
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool bZeitAusgeben = false;

long long AnkunftMikrosekunden() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

class EmpfaengerFenster : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.rufwacht.Window\"><method name=\"PostMessage\">"
            "<arg name=\"message\" type=\"u\" direction=\"in\"/>"
            "<arg name=\"wParam\" type=\"u\" direction=\"in\"/>"
            "<arg name=\"lParam\" type=\"ay\" direction=\"in\"/>"
            "<annotation name=\"org.freedesktop.DBus.Method.NoReply\" value=\"true\"/>"
            "</method></interface>");
    }
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection& bus) override {
        if (msg.interface() != QLatin1String("org.rufwacht.Window") ||
            msg.member() != QLatin1String("PostMessage") ||
            msg.signature() != QLatin1String("uuay"))
            return false;
        const QList<QVariant> args = msg.arguments();
        QByteArray hex = args[2].toByteArray().toHex(' ');
        if (bZeitAusgeben) std::printf("%lld ", AnkunftMikrosekunden());
        std::printf("%u %u %s\n", args[0].toUInt(), args[1].toUInt(), hex.constData());
        std::fflush(stdout);
        if (msg.isReplyRequired()) bus.send(msg.createReply());
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--zeit") == 0) bZeitAusgeben = true;

    QDBusConnection bus = QDBusConnection::sessionBus();
    EmpfaengerFenster fenster;
    if (!bus.registerVirtualObject(QStringLiteral("/"), &fenster, QDBusConnection::SingleNode) ||
        !bus.registerService(QStringLiteral("org.rufwacht.WachtEventHandler"))) {
        std::fprintf(stderr, "wachtempfaenger: cannot own org.rufwacht.WachtEventHandler\n");
        return 1;
    }
    std::fprintf(stderr, "wachtempfaenger: ready\n");
    return app.exec();
}
