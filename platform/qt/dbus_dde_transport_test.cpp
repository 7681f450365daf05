// SPDX-License-Identifier: GPL-3.0-or-later
// DDE conversations over the private session bus: a service of the kit's DDE
// classes, raw D-Bus clients on connections of their own, and rufdde.
#include "platform/qt/dbus_dde_transport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QFile>
#include <QObject>
#include <QProcess>

#include "platform/api/win_constants.h"
#include "platform/api/zadvise_link.h"
#include "platform/api/zdde_server.h"
#include "platform/api/ztopic_server.h"
#include "testing/qt/test_app.h"

// Runs the kit's DDE server and its D-Bus clients against each other on a real session bus. The
// raw clients live in the same thread as the service, so their calls are sent asynchronously and
// awaited by turning the event loop; a blocking call would keep the service from answering. The
// fixture's topic records what reaches it, and the tests compare this with what the clients or the
// rufdde process saw. Text inside the topic is ANSI, while the bus carries Unicode names and raw
// data bytes.
static const QString kService = "org.rufwacht.DDE.Ruf_20wacht";  // service "Ruf wacht"
static const QString kConv = "org.rufwacht.DDE.Conversation";

// A raw client: its own connection and unique name on the bus.
class RawClient : public QObject {
    Q_OBJECT
public:
    // strName must be unused, since connectToBus hands out an existing connection of the same name
    // and two clients would then share one unique name.
    explicit RawClient(const QString& strName)
        : strConnection(strName),
          conn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, strName)) {}
    ~RawClient() override { QDBusConnection::disconnectFromBus(strConnection); }

    QDBusMessage Call(const QString& strPath, const QString& strIface, const QString& strMethod,
                      const QList<QVariant>& aArgs) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, strPath, strIface, strMethod);
        m.setArguments(aArgs);
        QDBusPendingCall pc = conn.asyncCall(m, 5000);
        // The same loop delivers the call to the service and the reply to the client.
        RunLoopUntil([&] { return pc.isFinished(); });
        return pc.reply();
    }
    // Gives the conversation's path or, on failure, the error name. A path starts with "/" and an
    // error name does not, so one string tells the two apart.
    QString Connect(const QString& strTopic) {
        QDBusMessage r = Call("/", "org.rufwacht.DDE.Server", "Connect", {strTopic});
        return r.type() == QDBusMessage::ReplyMessage
                   ? qvariant_cast<QDBusObjectPath>(r.arguments()[0]).path()
                   : r.errorName();
    }
    void Listen() {
        // Empty service and path match any sender and any conversation, so a signal that reached
        // the wrong client would be seen as well.
        conn.connect(QString(), QString(), kConv, "AdviseData", this,
                     SLOT(Got(QString, QString, QByteArray)));
    }

    QString strConnection;
    QDBusConnection conn;
    // One entry for each signal received, in order of arrival and with the terminating zero.
    std::vector<QByteArray> aAdvised;

public slots:
    void Got(const QString&, const QString&, const QByteArray& a) { aAdvised.push_back(a); }
};

namespace {

class NumberLink : public zAdviseLink {
public:
    NumberLink(zTopicServer* pTopicP, const char* szItem, uint16_t wFormatP, std::string& r)
        : zAdviseLink(pTopicP, szItem, wFormatP), rstr(r) {}
    int AdviseData(std::vector<uint8_t>& aData) override {
        aData.assign(rstr.begin(), rstr.end());
        aData.push_back(0);
        return 1;
    }
    std::string& rstr;
};

// A topic as the program's DDE service has it: request and one hot link in
// CF_TEXT, poke with '|', execute not processed.
class CallTopic : public zTopicServer {
public:
    using zTopicServer::zTopicServer;
    int Request(const char*, uint16_t wFormat, std::vector<uint8_t>& aData) override {
        // Any other format counts as no data, which the client sees as the NoData error.
        if (wFormat != CF_TEXT) return 0;
        aData.assign(strNumber.begin(), strNumber.end());
        aData.push_back(0);
        return 1;
    }
    int AdviseStart(const char* szItem, uint16_t wFormat) override {
        // One link for the whole topic: while pLink is set, a second client is refused as well as
        // a second item.
        if (wFormat != CF_TEXT || pLink) return 0;
        pLink = new NumberLink(this, szItem, wFormat, strNumber);
        return 1;
    }
    void AdviseStop(const char*) override {
        // Only forgets the pointer and does not delete the link; the cleared pointer lets the next
        // client start one.
        pLink = nullptr;
        ++nStops;
    }
    uint16_t Poke(const char*, uint16_t, const std::vector<uint8_t>& aData) override {
        strPoked.assign(aData.begin(), aData.end());
        // "0441123|Meier" is acknowledged, while "0441123" without the bar is stored but reported
        // as not processed.
        return strPoked.find('|') != std::string::npos ? DDE_FACK : DDE_FNOTPROCESSED;
    }
    // 18 bytes: 8 digits, 4 characters up to the bar and 6 for the name, whose umlaut is the
    // single ANSI byte 0xFC.
    std::string strNumber = "04411234->5|M\xfcller";
    std::string strPoked;
    zAdviseLink* pLink = nullptr;
    int nStops = 0;
};

struct DdeOverBus : testing::Test {
    DdeOverBus() { TestApp(); }
    // Order matters: topic is destroyed first and still finds its server, and server still finds
    // the transport.
    DbusDdeTransport transport;
    zDDEServer server{&transport, "Ruf wacht"};
    CallTopic topic{&server, "Rufnummer"};
};

TEST(DbusDdeTransport, BusNamesEscapeEveryOtherByte) {
    EXPECT_EQ(DbusDdeTransport::BusNameOf("Rufwacht"), "org.rufwacht.DDE.Rufwacht");
    EXPECT_EQ(DbusDdeTransport::BusNameOf("Ruf wacht"), "org.rufwacht.DDE.Ruf_20wacht");
    EXPECT_EQ(DbusDdeTransport::BusNameOf("1A_b"), "org.rufwacht.DDE._31A_5Fb");
    // 0xFC becomes _FC and the dot _2E, since a bare dot would begin a new name element. The 9
    // stays because it is not the first byte of the service name.
    EXPECT_EQ(DbusDdeTransport::BusNameOf("M\xfcller.9"), "org.rufwacht.DDE.M_FCller_2E9");
}

TEST_F(DdeOverBus, RequestPokeExecuteAndRefusals) {
    // Without a registered service every later call would fail for the wrong reason, so the test
    // stops here.
    ASSERT_EQ(server.bValid, 1);
    RawClient a("client-a");
    EXPECT_EQ(a.Connect("Andere"), "org.rufwacht.DDE.Error.Refused");
    // Topic names are matched without regard to case; the fixture's topic is "Rufnummer".
    QString strPath = a.Connect("RUFNUMMER");
    ASSERT_TRUE(strPath.startsWith("/")) << strPath.toStdString();

    QDBusMessage r = a.Call(strPath, kConv, "Request", {"RufNrName", "CF_TEXT"});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    // The expected value is 18 bytes of text and the zero appended by the topic, 19 in all.
    EXPECT_EQ(r.arguments()[0].toByteArray(),
              QByteArray("04411234->5|M\xfcller", 18) + QByteArray(1, '\0'));
    r = a.Call(strPath, kConv, "Request", {"RufNrName", "CF_BITMAP"});
    EXPECT_EQ(r.errorName(), "org.rufwacht.DDE.Error.NoData");

    // 14 bytes: 7 digits, the bar, 5 letters and the zero. The explicit length keeps the zero in
    // the array.
    r = a.Call(strPath, kConv, "Poke", {"RufNrName", "CF_TEXT", QByteArray("0441123|Meier\0", 14)});
    EXPECT_EQ(r.arguments()[0].toUInt(), DDE_FACK);
    EXPECT_EQ(topic.strPoked, std::string("0441123|Meier\0", 14));
    r = a.Call(strPath, kConv, "Execute", {QByteArray("[Open]\0", 7)});
    EXPECT_EQ(r.arguments()[0].toUInt(), DDE_FNOTPROCESSED);

    // Another client may not use this conversation.
    RawClient b("client-b");
    r = b.Call(strPath, kConv, "Request", {"RufNrName", "CF_TEXT"});
    EXPECT_EQ(r.errorName(), "org.rufwacht.DDE.Error.NotOwner");
    // A refused Disconnect must leave the conversation alive, which the owner's own Disconnect
    // below depends on.
    r = b.Call(strPath, kConv, "Disconnect", {});
    EXPECT_EQ(r.errorName(), "org.rufwacht.DDE.Error.NotOwner");

    r = a.Call(strPath, kConv, "Disconnect", {});
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage);
    r = a.Call(strPath, kConv, "Request", {"RufNrName", "CF_TEXT"});
    // The object is no longer exported, so the error comes from the bus library and only its type
    // is checked.
    EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage);
}

TEST_F(DdeOverBus, AdviseDataGoesToTheAdvisingClientAlone) {
    RawClient a("advise-a"), b("advise-b");
    a.Listen();
    b.Listen();
    QString strA = a.Connect("Rufnummer");
    QString strB = b.Connect("Rufnummer");
    EXPECT_TRUE(
        a.Call(strA, kConv, "StartAdvise", {"RufNrName", "CF_TEXT"}).arguments()[0].toBool());
    // The conversation of b is valid, but the topic's single link is taken by a.
    EXPECT_FALSE(
        b.Call(strB, kConv, "StartAdvise", {"RufNrName", "CF_TEXT"}).arguments()[0].toBool());
    // The link belongs to the conversation of a, so b has nothing to stop even though the item is
    // the same.
    EXPECT_FALSE(b.Call(strB, kConv, "StopAdvise", {"RufNrName"}).arguments()[0].toBool());

    topic.strNumber = "0891234";
    EXPECT_EQ(server.PostAdvise(&topic, "RufNrName"), 1);
    ASSERT_TRUE(RunLoopUntil([&] { return !a.aAdvised.empty(); }));
    RunLoopUntil([] { return false; }, 200);  // time for a stray signal to b
    // The length 8 takes in the literal's own terminating zero. A single entry also shows that the
    // data was not sent twice.
    EXPECT_EQ(a.aAdvised, std::vector<QByteArray>{QByteArray("0891234", 8)});
    EXPECT_TRUE(b.aAdvised.empty());

    // The item was advised as "RufNrName"; the link is found without regard to case.
    EXPECT_TRUE(a.Call(strA, kConv, "StopAdvise", {"rufnrname"}).arguments()[0].toBool());
    EXPECT_EQ(topic.nStops, 1);
    // Succeeds only because AdviseStop cleared pLink.
    EXPECT_TRUE(
        b.Call(strB, kConv, "StartAdvise", {"RufNrName", "CF_TEXT"}).arguments()[0].toBool());
}

TEST_F(DdeOverBus, AClientThatLeavesTheBusHasItsHotLinkStopped) {
    {
        RawClient a("vanishing");
        QString strA = a.Connect("Rufnummer");
        // The block ends without StopAdvise or Disconnect, so only the client's departure from the
        // bus can stop the link.
        ASSERT_TRUE(a.Call(strA, kConv, "StartAdvise", {"X", "CF_TEXT"}).arguments()[0].toBool());
    }
    // The bus reports the departure through the event loop, so the stop comes some time after the
    // block.
    ASSERT_TRUE(RunLoopUntil([&] { return topic.nStops == 1; }));
    EXPECT_EQ(topic.pLink, nullptr);
    EXPECT_TRUE(topic.GetLinks().empty());
}

// rufdde runs as its own process; the loop serves it meanwhile.
int RunRufdde(const QStringList& aArgs, QString& strOut, int nMs = 10000) {
    QProcess proc;
    proc.start(QString::fromUtf8(getenv("RUFWACHT_BIN_DIR")) + "/rufdde", aArgs);
    // The loop must turn here, because rufdde waits for answers that this thread gives.
    RunLoopUntil([&] { return proc.state() == QProcess::NotRunning; }, nMs);
    strOut = QString::fromUtf8(proc.readAllStandardOutput() + proc.readAllStandardError());
    // -1 marks a crash and so differs from the exit codes the tests expect.
    return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
}

TEST_F(DdeOverBus, RufddeShowsDataStatusAndErrors) {
    QString strOut;
    // The exit codes checked here are 0 for success, 1 for a transaction that failed or was not
    // processed and 2 for wrong arguments.
    EXPECT_EQ(RunRufdde({"request", "Ruf wacht", "rufnummer", "RufNrName"}, strOut), 0);
    // The topic's ANSI byte 0xFC comes out as UTF-8, and the terminating zero is not printed.
    EXPECT_EQ(strOut, QString::fromUtf8("04411234->5|Müller\n"));
    EXPECT_EQ(RunRufdde({"poke", "Ruf wacht", "Rufnummer", "RufNrName", "0441123|Jäger"}, strOut),
              0);
    EXPECT_EQ(strOut, "status 0x8000 (DDE_FACK)\n");
    // The reverse way: the UTF-8 argument arrives as the ANSI byte 0xE4, with a zero that the
    // command line did not contain.
    EXPECT_EQ(topic.strPoked, std::string("0441123|J\xe4ger\0", 14));
    EXPECT_EQ(RunRufdde({"poke", "Ruf wacht", "Rufnummer", "RufNrName", "0441123"}, strOut), 1);
    EXPECT_EQ(strOut, "status 0x0000 (not processed)\n");
    EXPECT_EQ(RunRufdde({"execute", "Ruf wacht", "Rufnummer", "[x]"}, strOut), 1);
    EXPECT_EQ(RunRufdde({"request", "Ruf wacht", "Andere", "RufNrName"}, strOut), 1);
    EXPECT_TRUE(strOut.contains("refused")) << strOut.toStdString();
    // No service owns this name on the bus, unlike the refusal above, where the service answers
    // and the topic is wrong.
    EXPECT_EQ(RunRufdde({"request", "Nobody", "Rufnummer", "X"}, strOut), 1);
    EXPECT_EQ(RunRufdde({"request", "Ruf wacht", "Rufnummer", "X", "--format", "CF_DIB"}, strOut),
              1);
    EXPECT_TRUE(strOut.contains("no data")) << strOut.toStdString();
    EXPECT_EQ(RunRufdde({"request", "Ruf wacht"}, strOut), 2);
    EXPECT_EQ(RunRufdde({"frobnicate", "a", "b", "c"}, strOut), 2);
    EXPECT_EQ(RunRufdde({}, strOut), 2);
}

// The file of --ready appears once the hot link stands, never before.
TEST_F(DdeOverBus, RufddeAdvisePrintsEachUpdateUntilTheCount) {
    const QString strReady = QString::fromUtf8(getenv("RUFWACHT_TEST_WORLD")) + "/advise.ready";
    QProcess proc;
    proc.start(
        QString::fromUtf8(getenv("RUFWACHT_BIN_DIR")) + "/rufdde",
        {"advise", "Ruf wacht", "Rufnummer", "RufNrName", "--count", "2", "--ready", strReady});
    // An update posted before the link stands would reach nobody, and the count of 2 would not be
    // met.
    ASSERT_TRUE(RunLoopUntil([&] { return QFile::exists(strReady); }));
    EXPECT_NE(topic.pLink, nullptr);
    topic.strNumber = "111";
    server.PostAdvise(&topic, "RufNrName");
    // May be changed straight after the post, as the data is fetched during PostAdvise; otherwise
    // "222" would be printed twice.
    topic.strNumber = "222";
    server.PostAdvise(&topic, "RufNrName");
    ASSERT_TRUE(RunLoopUntil([&] { return proc.state() == QProcess::NotRunning; }));
    EXPECT_EQ(proc.exitCode(), 0);
    EXPECT_EQ(proc.readAllStandardOutput(), "111\n222\n");
    // It stopped its hot link before it left.
    ASSERT_TRUE(RunLoopUntil([&] { return topic.nStops == 1; }));
}

}  // namespace

#include "dbus_dde_transport_test.moc"
