// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of rufzeige against a stand-in monitor on the private session bus:
// the stand-in owns org.rufwacht.Monitor and records every message posted
// to its window; without an owner rufzeige shows (here: prints) its hint.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Starts the rufzeige program as a child process and checks its exit code, its standard error and
// the messages it posts over the session bus. The fixture creates the application object first,
// then makes sure of the program's directory and the bus. One test registers a recording window
// under the monitor's name, runs the program and then pumps events until the posts are in. The
// other relies on the name having no owner and expects the printed hint.
struct PostedMessage {
    unsigned int nMessage;
    unsigned int wParam;
    QByteArray lParam;
    bool bReplyRequired;
};

// A window on the bus that records what is posted to it and never answers.
class FakeMonitorWindow : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& msg, const QDBusConnection&) override {
        // Returning false marks the message as not handled, so a call to another interface or
        // method leaves no record.
        if (msg.interface() != QLatin1String("org.rufwacht.Window") ||
            msg.member() != QLatin1String("PostMessage"))
            return false;
        const QList<QVariant> args = msg.arguments();
        std::lock_guard<std::mutex> lock(mutex);
        // The signature "uuay" is two unsigned 32-bit integers and a byte array. Anything else is
        // recorded with message 0 and a required reply, so the test's checks on the entry fail and
        // lParam names the signature received.
        if (args.size() != 3 || msg.signature() != QLatin1String("uuay")) {
            aPosted.push_back({0, 0, "bad signature " + msg.signature().toLatin1(), true});
            return true;
        }
        aPosted.push_back(
            {args[0].toUInt(), args[1].toUInt(), args[2].toByteArray(), msg.isReplyRequired()});
        return true;
    }
    std::vector<PostedMessage> Posted() {
        // Returns a copy made under the lock, so the caller can walk it while more messages
        // arrive.
        std::lock_guard<std::mutex> lock(mutex);
        return aPosted;
    }

private:
    std::mutex mutex;
    std::vector<PostedMessage> aPosted;
};

QCoreApplication& App() {
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // static like the object itself.
    static int argc = 1;
    static char szName[] = "rufzeige_test";
    static char* argv[] = {szName, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct RunResult {
    int nExitCode;
    QByteArray stdErr;
};

RunResult RunRufzeige() {
    QProcess proc;
    proc.start(QString::fromLocal8Bit(std::getenv("RUFWACHT_BIN_DIR")) + "/rufzeige", {});
    // The stand-in window is not served while rufzeige runs: rufzeige must
    // not wait for it.
    EXPECT_TRUE(proc.waitForFinished(20000));
    // A crash gives -1, which cannot pass for the expected exit code 0.
    return {proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1,
            proc.readAllStandardError()};
}

class RufzeigeTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        // RunRufzeige builds the program's path from this variable; a fatal failure here keeps the
        // test body from running without it.
        ASSERT_NE(std::getenv("RUFWACHT_BIN_DIR"), nullptr);
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
};

TEST_F(RufzeigeTest, PostsShowCommandToRunningMonitorEachTimeItStarts) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeMonitorWindow window;
    ASSERT_TRUE(bus.registerVirtualObject("/", &window, QDBusConnection::SingleNode));
    ASSERT_TRUE(bus.registerService("org.rufwacht.Monitor"));

    for (int i = 0; i < 2; ++i) {
        RunResult res = RunRufzeige();
        EXPECT_EQ(res.nExitCode, 0);
        EXPECT_EQ(res.stdErr, QByteArray()) << "no hint while a monitor runs";
    }
    QDeadlineTimer deadline(10000);
    // Events are pumped in slices of at most 50 ms until both posts are recorded or 10 seconds
    // have passed.
    while (window.Posted().size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    std::vector<PostedMessage> aPosted = window.Posted();
    ASSERT_EQ(aPosted.size(), 2u);
    for (const PostedMessage& posted : aPosted) {
        EXPECT_EQ(posted.nMessage, 0x0111u);
        EXPECT_EQ(posted.wParam, 4455u);
        EXPECT_EQ(posted.lParam, QByteArray());
        EXPECT_FALSE(posted.bReplyRequired) << "a post expects no reply";
    }

    // The name is given up so that no owner remains for a later test, and the object is
    // unregistered before the local window is destroyed.
    bus.unregisterService("org.rufwacht.Monitor");
    bus.unregisterObject("/");
}

TEST_F(RufzeigeTest, WithoutMonitorShowsTheHint) {
    // A monitor already on this bus would receive the post and no hint would appear, so the test
    // stops here.
    ASSERT_FALSE(
        QDBusConnection::sessionBus().interface()->isServiceRegistered("org.rufwacht.Monitor"));
    RunResult res = RunRufzeige();
    EXPECT_EQ(res.nExitCode, 0);
    EXPECT_EQ(res.stdErr,
              QByteArray("Rufzeige: Wenn man den Rufwacht als 'unsichtbar' konfiguriert hat, "
                         "dann kann\n man dieses Programm starten zum ihn wieder sichtbar zu "
                         "machen.\n"));
}

}  // namespace
