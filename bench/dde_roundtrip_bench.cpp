// SPDX-License-Identifier: GPL-3.0-or-later
// Round trips over the session bus: a DDE request to a service of the kit's
// DDE classes, and a PostMessage to a window published by name until the
// window has it. Run inside a private bus (scripts/test-world or make bench).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

#include "platform/api/win_constants.h"
#include "platform/api/zdde_server.h"
#include "platform/api/ztopic_server.h"
#include "platform/qt/dbus_dde_transport.h"
#include "platform/qt/dbus_window_registry.h"
#include "platform/qt/zapp.h"
#include "platform/qt/zapp_frame.h"

namespace {

// Creates the application object on the first call and hands the same one to both benchmarks,
// since the event loop needs it. Qt keeps references to argc and argv, so they are static and live
// as long as the object.
zApp& App() {
    static int argc = 1;
    static char szName[] = "bench_dde_roundtrip";
    static char* argv[] = {szName, nullptr};
    static zApp* p = new zApp(argc, argv);
    return *p;
}

class NumberTopic : public zTopicServer {
public:
    using zTopicServer::zTopicServer;
    int Request(const char*, uint16_t, std::vector<uint8_t>& aData) override {
        static const char sz[] = "04411234|Meier";
        // sizeof counts the closing zero, so the 14 characters go out as 15 bytes.
        aData.assign(sz, sz + sizeof sz);
        return 1;
    }
};

void BM_DdeRequestRoundTrip(benchmark::State& state) {
    App();
    DbusDdeTransport transport;
    zDDEServer server(&transport, "Rufwacht");
    NumberTopic topic(&server, "Rufnummer");
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench-client");
    if (!server.bValid || !client.isConnected()) {
        state.SkipWithError("no session bus");
        return;
    }
    // Server and client share this thread, so a blocking call would keep the server from
    // answering. The call is sent asynchronously and events are processed, up to 5 ms at a time,
    // until the reply is there.
    auto call = [&](const QString& strPath, const QString& strIface, const QString& strMethod,
                    const QList<QVariant>& aArgs) {
        QDBusMessage m = QDBusMessage::createMethodCall("org.rufwacht.DDE.Rufwacht", strPath,
                                                        strIface, strMethod);
        m.setArguments(aArgs);
        QDBusPendingCall pc = client.asyncCall(m);
        while (!pc.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return pc.reply();
    };
    QDBusMessage r = call("/", "org.rufwacht.DDE.Server", "Connect", {"Rufnummer"});
    // Connect answers with the object path of the new conversation, to which the timed requests
    // go. A reply without arguments gives an empty path.
    QString strPath = qvariant_cast<QDBusObjectPath>(r.arguments().value(0)).path();
    for (auto _ : state) {
        QDBusMessage reply =
            call(strPath, "org.rufwacht.DDE.Conversation", "Request", {"RufNrName", "CF_TEXT"});
        benchmark::DoNotOptimize(reply);
    }
    call(strPath, "org.rufwacht.DDE.Conversation", "Disconnect", {});
    // The library may run this function several times while it settles the iteration count;
    // dropping the name lets the next run open a fresh connection.
    QDBusConnection::disconnectFromBus("bench-client");
}
BENCHMARK(BM_DdeRequestRoundTrip)->Unit(benchmark::kMicrosecond);

class CountingFrame : public zAppFrame {
public:
    CountingFrame() : zAppFrame(nullptr, zRect::FromSize(0, 0, 200, 100), WS_CAPTION, "Bench") {}
    // Counts every command, whatever its id; the waiting loop below watches this number.
    int Kommando(uint32_t) override {
        ++nCommands;
        return 1;
    }
    long nCommands = 0;
};

void BM_PostMessageToNamedWindow(benchmark::State& state) {
    App();
    DbusWindowRegistry registry;
    CountingFrame frame;
    if (!frame.Publish(registry, "org.rufwacht.BenchWindow")) {
        state.SkipWithError("no session bus");
        return;
    }
    for (auto _ : state) {
        // Read before the post, so that only a later arrival ends the wait: with 3 before, the
        // loop leaves at 4. It has no time limit.
        long nBefore = frame.nCommands;
        registry.PostMessage("org.rufwacht.BenchWindow", WM_COMMAND, 7788, {});
        while (frame.nCommands == nBefore)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Withdrawn while the frame still exists, so the name does not outlast its window and the next
    // run can publish it again.
    frame.Withdraw(registry, "org.rufwacht.BenchWindow");
}
BENCHMARK(BM_PostMessageToNamedWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
