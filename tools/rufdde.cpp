// SPDX-License-Identifier: GPL-3.0-or-later
// rufdde: a command-line DDE client on the session bus, for scripts and
// tests. Connects to a service's topic, then requests, advises, pokes or
// executes; texts are shown as UTF-8, status words and errors plainly.
// Exit status: 0 success, 1 refused or not processed, 2 bad use.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/dbus_dde_transport.h"
#include "platform/qt/zansi_text.h"

const char* const kUsage =
    "usage: rufdde request SERVICE TOPIC ITEM [--format NAME]\n"
    "       rufdde advise SERVICE TOPIC ITEM [--count N] [--ready FILE] [--format NAME]\n"
    "       rufdde poke SERVICE TOPIC ITEM TEXT [--format NAME]\n"
    "       rufdde execute SERVICE TOPIC TEXT\n";

int aStopPipe[2] = {-1, -1};
void OnStop(int) {
    char c = 1;
    ssize_t n = write(aStopPipe[1], &c, 1);
    (void)n;
}

// Prints one line per hot-link update; quits after nLeft updates (-1: never).
class AdviseLines : public QObject {
    Q_OBJECT
public:
    explicit AdviseLines(long nCount) : nLeft(nCount) {}

public slots:
    void Got(const QString& strItem, const QString& strFormat, const QByteArray& aData);

private:
    long nLeft;
};

int BadUse(const char* szWhy) {
    std::fprintf(stderr, "rufdde: %s\n%s", szWhy, kUsage);
    return 2;
}

// Command-line texts are UTF-8; DDE texts are Windows-1252 with their NUL.
QByteArray TextData(const char* szUtf8) {
    std::string s = zAnsiText::FromUtf8(szUtf8);
    QByteArray a(s.data(), qsizetype(s.size()));
    a.append('\0');
    return a;
}

// Data shown as text: up to the first NUL, in UTF-8.
std::string Shown(const QByteArray& aData) {
    std::string s(aData.constData(), size_t(aData.size()));
    size_t nNul = s.find('\0');
    if (nNul != std::string::npos) s.resize(nNul);
    return zAnsiText::ToUtf8(s);
}

std::string StatusText(unsigned w) {
    char sz[64];
    const char* szName = (w & 0x8000) ? "DDE_FACK" : (w & 0x4000) ? "DDE_FBUSY" : "not processed";
    std::snprintf(sz, sizeof sz, "status 0x%04X (%s)", w & 0xFFFF, szName);
    return sz;
}

void PrintError(const QDBusMessage& r) {
    QString strName = r.errorName();
    std::string strWhat;
    if (strName == "org.rufwacht.DDE.Error.Refused")
        strWhat = "refused";
    else if (strName == "org.rufwacht.DDE.Error.NoData")
        strWhat = "no data";
    else if (strName == "org.rufwacht.DDE.Error.NotOwner")
        strWhat = "not the owner of the conversation";
    else if (strName == "org.freedesktop.DBus.Error.ServiceUnknown")
        strWhat = "no such service";
    else
        strWhat = r.errorMessage().toStdString();
    std::fprintf(stderr, "rufdde: %s (%s)\n", strWhat.c_str(), strName.toUtf8().constData());
}

void AdviseLines::Got(const QString&, const QString&, const QByteArray& aData) {
    std::printf("%s\n", Shown(aData).c_str());
    std::fflush(stdout);
    if (nLeft > 0 && --nLeft == 0) QCoreApplication::quit();
}

class Client {
public:
    Client(QDBusConnection c, QString strServiceName)
        : conn(c), strService(std::move(strServiceName)) {}

    // Connect to the topic; false when refused (the error printed).
    bool Open(const char* szTopic) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(strService, "/", "org.rufwacht.DDE.Server", "Connect");
        m.setAutoStartService(false);
        m << QString::fromUtf8(szTopic);
        QDBusMessage r = conn.call(m, QDBus::Block, 30000);
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) {
            PrintError(r);
            return false;
        }
        strPath = qvariant_cast<QDBusObjectPath>(r.arguments().at(0)).path();
        return !strPath.isEmpty();
    }

    QDBusMessage Call(const char* szMethod, const QList<QVariant>& aArgs) {
        QDBusMessage m = QDBusMessage::createMethodCall(strService, strPath,
                                                        "org.rufwacht.DDE.Conversation", szMethod);
        m.setArguments(aArgs);
        return conn.call(m, QDBus::Block, 30000);
    }

    void Close() {
        if (!strPath.isEmpty()) Call("Disconnect", {});
        strPath.clear();
    }

    QDBusConnection conn;
    QString strService;
    QString strPath;
};

// The command line past the command: the positional arguments and the
// options.
struct Arguments {
    std::vector<const char*> aPos;
    QString strFormat = "CF_TEXT";
    long nCount = -1;
    const char* szReady = nullptr;
};

// The arguments after the command; false (the bad use said) when an
// option's value is wrong.
bool ReadArguments(int argc, char** argv, Arguments& a) {
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--format") == 0 && i + 1 < argc) {
            a.strFormat = QString::fromUtf8(argv[++i]);
        } else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
            char* pEnd = nullptr;
            a.nCount = std::strtol(argv[++i], &pEnd, 10);
            if (!pEnd || *pEnd || a.nCount < 1) {
                BadUse("--count needs a number above 0");
                return false;
            }
        } else if (std::strcmp(argv[i], "--ready") == 0 && i + 1 < argc) {
            a.szReady = argv[++i];
        } else if (std::strcmp(argv[i], "--") == 0) {
            for (++i; i < argc; ++i) a.aPos.push_back(argv[i]);
        } else {
            a.aPos.push_back(argv[i]);
        }
    }
    return true;
}

int Request(Client& client, const Arguments& a) {
    QDBusMessage r = client.Call("Request", {QString::fromUtf8(a.aPos[2]), a.strFormat});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) {
        PrintError(r);
        return 1;
    }
    std::printf("%s\n", Shown(r.arguments().at(0).toByteArray()).c_str());
    return 0;
}

// A poke's or an execute's answer: its status word shown, 0 when the
// service took it.
int StatusReply(const QDBusMessage& r) {
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) {
        PrintError(r);
        return 1;
    }
    unsigned w = r.arguments().at(0).toUInt();
    std::printf("%s\n", StatusText(w).c_str());
    return (w & 0x8000) ? 0 : 1;
}

int Poke(Client& client, const Arguments& a) {
    return StatusReply(
        client.Call("Poke", {QString::fromUtf8(a.aPos[2]), a.strFormat, TextData(a.aPos[3])}));
}

int Execute(Client& client, const Arguments& a) {
    return StatusReply(client.Call("Execute", {TextData(a.aPos[2])}));
}

int Advise(Client& client, const Arguments& a) {
    AdviseLines lines(a.nCount);
    // The hot link's data: a signal that comes to this client alone.
    client.conn.connect(client.strService, client.strPath, "org.rufwacht.DDE.Conversation",
                        "AdviseData", &lines, SLOT(Got(QString, QString, QByteArray)));
    QDBusMessage r = client.Call("StartAdvise", {QString::fromUtf8(a.aPos[2]), a.strFormat});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty() ||
        !r.arguments().at(0).toBool()) {
        if (r.type() == QDBusMessage::ErrorMessage)
            PrintError(r);
        else
            std::fprintf(stderr, "rufdde: advise refused\n");
        return 1;
    }
    // The hot link stands: a script waiting for the file may now make the
    // updates, none of them is missed.
    if (a.szReady) {
        std::FILE* f = std::fopen(a.szReady, "w");
        if (!f || std::fclose(f) != 0) {
            std::fprintf(stderr, "rufdde: cannot create %s\n", a.szReady);
            client.Call("StopAdvise", {QString::fromUtf8(a.aPos[2])});
            return 1;
        }
    }
    // Until the count is reached, or SIGINT / SIGTERM stop it.
    QCoreApplication* pApp = QCoreApplication::instance();
    if (pipe(aStopPipe) == 0) {
        signal(SIGINT, OnStop);
        signal(SIGTERM, OnStop);
        auto* pStop = new QSocketNotifier(aStopPipe[0], QSocketNotifier::Read, pApp);
        QObject::connect(pStop, &QSocketNotifier::activated, pApp,
                         [] { QCoreApplication::quit(); });
    }
    // A service that leaves the bus ends the advise loop as well.
    QDBusServiceWatcher gone(client.strService, client.conn,
                             QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, pApp, [] {
        std::fprintf(stderr, "rufdde: the service has left the bus\n");
        QCoreApplication::exit(1);
    });
    const int nExit = QCoreApplication::exec();
    client.Call("StopAdvise", {QString::fromUtf8(a.aPos[2])});
    return nExit;
}

// Each command with the number of its positional arguments (service and
// topic first).
struct Command {
    const char* szName;
    size_t nArgs;
    int (*pfn)(Client&, const Arguments&);
};
constexpr Command kCommands[] = {
    {"request", 3, Request},
    {"advise", 3, Advise},
    {"poke", 4, Poke},
    {"execute", 3, Execute},
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return BadUse("no command");
    Arguments a;
    if (!ReadArguments(argc, argv, a)) return 2;
    const Command* pCommand = nullptr;
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.szName) == 0) pCommand = &c;
    if (!pCommand) return BadUse("unknown command");
    if (a.aPos.size() != pCommand->nArgs) return BadUse("wrong number of arguments");

    // A connection of its own: the default session connection holds back
    // what arrives before the event loop runs and hands it on later, so a
    // hot-link update that came during StartAdvise could overtake an earlier
    // one.
    QDBusConnection conn = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "rufdde");
    if (!conn.isConnected()) {
        std::fprintf(stderr, "rufdde: no session bus\n");
        return 1;
    }
    std::string strBusName = DbusDdeTransport::BusNameOf(zAnsiText::FromUtf8(a.aPos[0]));
    Client client(conn, QString::fromStdString(strBusName));
    if (!client.Open(a.aPos[1])) return 1;
    const int nExit = pCommand->pfn(client, a);
    client.Close();
    return nExit;
}

#include "rufdde.moc"
