// SPDX-License-Identifier: GPL-3.0-or-later
// DDE conversations on the session bus.
#include "platform/qt/dbus_dde_transport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPointer>
#include <cstdio>
#include <map>

#include "platform/api/dde_format_table.h"
#include "platform/qt/zansi_text.h"

namespace {
// Carries DDE transactions between D-Bus clients and a DdeTransportSink. Connect asks the sink for
// a conversation number and exports an object under it; that object's slots check the caller, turn
// Unicode text into ANSI and format names into numbers, and pass the transaction on. Advise data
// goes the other way, as a signal addressed to the one client. The map of conversations in the
// service is the shared state: an entry is made in Connect and goes when the client disconnects,
// leaves the bus or the service is destroyed.
const char* const kConversationInterface = "org.rufwacht.DDE.Conversation";
const char* const kErrRefused = "org.rufwacht.DDE.Error.Refused";
const char* const kErrNoData = "org.rufwacht.DDE.Error.NoData";
const char* const kErrNotOwner = "org.rufwacht.DDE.Error.NotOwner";
// Counts up for each registration attempt and is never reset, so no two attempts share a
// connection name, even for the same service.
int nConnectionSerial = 0;
}  // namespace

class DbusDdeService;

class DdeServerObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.rufwacht.DDE.Server")
public:
    explicit DdeServerObject(DbusDdeService* p) : pService(p) {}

public slots:
    // Slots exported on "/"; the reply carries the path of the new conversation object.
    QDBusObjectPath Connect(const QString& strTopic);

private:
    DbusDdeService* pService;
};

class DdeConversationObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.rufwacht.DDE.Conversation")
public:
    // strOwner is the unique bus name of the caller of Connect; it is compared with the sender of
    // each later call.
    DdeConversationObject(DbusDdeService* p, uint32_t dw, const QString& strOwner)
        : pService(p), dwConversation(dw), strClient(strOwner) {}

    DbusDdeService* pService;
    uint32_t dwConversation;
    QString strClient;

public slots:
    QByteArray Request(const QString& strItem, const QString& strFormat);
    bool StartAdvise(const QString& strItem, const QString& strFormat);
    bool StopAdvise(const QString& strItem);
    ushort Poke(const QString& strItem, const QString& strFormat, const QByteArray& aData);
    ushort Execute(const QByteArray& aCommand);
    void Disconnect();

signals:
    // Declared so that the exported interface has the signal. The data itself is sent by
    // SendAdvise as a targeted message, because an emitted signal would be broadcast.
    void AdviseData(const QString& strItem, const QString& strFormat, const QByteArray& aData);

private:
    // Calls from another client than the conversation's own are refused.
    bool FromOwner() {
        // The bus fills in the sender's unique name, so a client cannot pass for another by its
        // arguments.
        if (message().service() == strClient) return true;
        // An error reply takes the place of the slot's normal reply, so the value a slot returns
        // after false never reaches the client.
        sendErrorReply(kErrNotOwner, "the conversation belongs to another client");
        return false;
    }
};

class DbusDdeService : public QObject {
public:
    // The watcher starts with no name to watch; NewConversation adds each client. Nothing is
    // exported until Start.
    DbusDdeService(const QString& strConnection, DdeTransportSink* pServiceSink)
        : conn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, strConnection)),
          strConnectionName(strConnection),
          pSink(pServiceSink),
          watcher(QString(), conn, QDBusServiceWatcher::WatchForUnregistration) {
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                         [this](const QString& strName) { ClientLeft(strName); });
    }

    ~DbusDdeService() override {
        // From here on nothing is reported to the sink, so conversations still open end without a
        // DdeDisconnect.
        pSink = nullptr;
        for (auto& [dw, p] : aConversations) {
            conn.unregisterObject(PathOf(dw));
            // Deleted at once rather than by deleteLater, since the objects point back to this
            // service.
            delete p;
        }
        aConversations.clear();
        conn.unregisterObject("/");
        if (!strBusName.isEmpty()) conn.unregisterService(strBusName);
        // Takes the name out of Qt's list of connections; the link itself closes once the last
        // QDBusConnection that shares it is gone.
        QDBusConnection::disconnectFromBus(strConnectionName);
    }

    bool Start(const QString& strName) {
        if (!conn.isConnected()) return false;
        // The object is exported before the name is claimed, so a client that sees the name
        // already finds Connect on "/".
        if (!conn.registerObject("/", &server, QDBusConnection::ExportAllSlots)) return false;
        if (!conn.registerService(strName)) return false;
        // Set only after success, so the destructor of a service that failed to start gives up no
        // name it did not get.
        strBusName = strName;
        return true;
    }

    // Conversation 7 becomes "/conversation/7"; exporting, signalling and unexporting must all use
    // this same form.
    static QString PathOf(uint32_t dw) { return QString("/conversation/%1").arg(dw); }

    QDBusObjectPath NewConversation(uint32_t dw, const QString& strClient) {
        auto* p = new DdeConversationObject(this, dw, strClient);
        aConversations[dw] = p;
        conn.registerObject(PathOf(dw), p,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        // One watch serves all conversations of a client, so a second Connect adds none.
        if (!watcher.watchedServices().contains(strClient)) watcher.addWatchedService(strClient);
        return QDBusObjectPath(PathOf(dw));
    }

    // XTYP_DISCONNECT: the service forgets the conversation and its links.
    void EndConversation(uint32_t dw) {
        auto it = aConversations.find(dw);
        // An unknown or already ended conversation is ignored, so the sink hears of each end once.
        if (it == aConversations.end()) return;
        DdeConversationObject* p = it->second;
        // The entry goes before the sink is told, so that a call back from there already finds the
        // conversation gone.
        aConversations.erase(it);
        conn.unregisterObject(PathOf(dw));
        // Disconnect runs as a slot of this very object, so deletion has to wait for the event
        // loop.
        p->deleteLater();
        if (pSink) pSink->DdeDisconnect(dw);
    }

    void ClientLeft(const QString& strClient) {
        // The numbers are gathered first, because EndConversation erases from the map and would
        // invalidate the running iterator.
        std::vector<uint32_t> aEnding;
        for (auto& [dw, p] : aConversations)
            if (p->strClient == strClient) aEnding.push_back(dw);
        for (uint32_t dw : aEnding) EndConversation(dw);
        watcher.removeWatchedService(strClient);
    }

    int SendAdvise(uint32_t dw, const char* szItem, uint16_t wFormat,
                   const std::vector<uint8_t>& aData) {
        auto it = aConversations.find(dw);
        if (it == aConversations.end()) return 0;
        // Path and interface match the exported conversation object, so the client can tell by the
        // path which of its conversations the data is for.
        QDBusMessage m = QDBusMessage::createTargetedSignal(it->second->strClient, PathOf(dw),
                                                            kConversationInterface, "AdviseData");
        m << zAnsiText::ToUnicode(szItem)
          << QString::fromStdString(DdeFormatTable::NameOfFormat(wFormat))
          << QByteArray(reinterpret_cast<const char*>(aData.data()), qsizetype(aData.size()));
        // 1 means the message was queued for the bus, not that the client has received it.
        return conn.send(m) ? 1 : 0;
    }

    bool Has(uint32_t dw) const { return aConversations.count(dw) != 0; }

    // Must stay declared before watcher, which is constructed from it; members are initialised in
    // this order.
    QDBusConnection conn;
    QString strConnectionName;
    QString strBusName;
    DdeTransportSink* pSink;
    DdeServerObject server{this};
    QDBusServiceWatcher watcher;
    std::map<uint32_t, DdeConversationObject*> aConversations;
};

QDBusObjectPath DdeServerObject::Connect(const QString& strTopic) {
    DdeTransportSink* pSink = pService->pSink;
    std::string strAnsiTopic = zAnsiText::FromUnicode(strTopic);
    // 0 is the sink's refusal and therefore never a conversation number.
    uint32_t dw = pSink ? pSink->DdeConnect(strAnsiTopic.c_str()) : 0;
    if (dw == 0) {
        sendErrorReply(kErrRefused, "the service refused the topic");
        return QDBusObjectPath();
    }
    QDBusObjectPath path = pService->NewConversation(dw, message().service());
    // The client has its conversation before XTYP_CONNECT_CONFIRM runs.
    setDelayedReply(true);
    connection().send(message().createReply(QVariant::fromValue(path)));
    // Runs only if the conversation is still on record.
    if (pService->pSink && pService->Has(dw)) pService->pSink->DdeConnectConfirm(dw);
    // Without effect on the client, since the delayed reply has already been sent by hand.
    return QDBusObjectPath();
}

QByteArray DdeConversationObject::Request(const QString& strItem, const QString& strFormat) {
    if (!FromOwner()) return QByteArray();
    std::vector<uint8_t> aData;
    std::string strAnsiItem = zAnsiText::FromUnicode(strItem);
    uint16_t wFormat = DdeFormatTable::FormatFromName(strFormat.toStdString());
    // The sink may run a nested event loop in which this client disconnects or leaves, and the
    // object is then deleted before the call returns.
    QPointer<DdeConversationObject> self(this);
    int bData = pService->pSink ? pService->pSink->DdeRequest(dwConversation, strAnsiItem.c_str(),
                                                              wFormat, aData)
                                : 0;
    // Must come before sendErrorReply, which uses this object.
    if (!self) return QByteArray();
    // A refusal becomes an error, so that an empty byte array remains a valid answer with data of
    // length zero.
    if (!bData) {
        sendErrorReply(kErrNoData, "no data");
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(aData.data()), qsizetype(aData.size()));
}

bool DdeConversationObject::StartAdvise(const QString& strItem, const QString& strFormat) {
    if (!FromOwner()) return false;
    std::string strAnsiItem = zAnsiText::FromUnicode(strItem);
    uint16_t wFormat = DdeFormatTable::FormatFromName(strFormat.toStdString());
    // Nothing of this object is touched after the sink returns, so no QPointer is needed here.
    return pService->pSink &&
           pService->pSink->DdeAdviseStart(dwConversation, strAnsiItem.c_str(), wFormat);
}

bool DdeConversationObject::StopAdvise(const QString& strItem) {
    if (!FromOwner()) return false;
    std::string strAnsiItem = zAnsiText::FromUnicode(strItem);
    return pService->pSink && pService->pSink->DdeAdviseStop(dwConversation, strAnsiItem.c_str());
}

ushort DdeConversationObject::Poke(const QString& strItem, const QString& strFormat,
                                   const QByteArray& aData) {
    if (!FromOwner()) return 0;
    std::string strAnsiItem = zAnsiText::FromUnicode(strItem);
    uint16_t wFormat = DdeFormatTable::FormatFromName(strFormat.toStdString());
    // The bytes pass unchanged, with any terminating zero the client sent; only item and format
    // are converted.
    std::vector<uint8_t> a(aData.begin(), aData.end());
    return pService->pSink
               ? pService->pSink->DdePoke(dwConversation, strAnsiItem.c_str(), wFormat, a)
               : 0;
}

ushort DdeConversationObject::Execute(const QByteArray& aCommand) {
    if (!FromOwner()) return 0;
    std::vector<uint8_t> a(aCommand.begin(), aCommand.end());
    // The sink's DDE status goes back as it is; 0 stands for not processed and is also the answer
    // without a sink.
    return pService->pSink ? pService->pSink->DdeExecute(dwConversation, a) : 0;
}

void DdeConversationObject::Disconnect() {
    if (!FromOwner()) return;
    pService->EndConversation(dwConversation);
}

// Defined here, where DbusDdeService is complete, because the unique_ptr in the map has to delete
// it.
DbusDdeTransport::DbusDdeTransport() = default;
DbusDdeTransport::~DbusDdeTransport() = default;

std::string DbusDdeTransport::BusNameOf(const std::string& strService) {
    static const char aHex[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < strService.size(); ++i) {
        // Unsigned, so that a byte such as 0xFC gives the table indexes 15 and 12 and not a
        // negative one.
        unsigned char c = static_cast<unsigned char>(strService[i]);
        bool bLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        bool bDigit = c >= '0' && c <= '9';
        // A bus name element may not begin with a digit. The underscore is escaped too, which
        // keeps different services apart: "1A_b" becomes "_31A_5Fb".
        if (bLetter || (bDigit && i > 0)) {
            s.push_back(char(c));
        } else {
            s.push_back('_');
            s.push_back(aHex[c >> 4]);
            s.push_back(aHex[c & 15]);
        }
    }
    return "org.rufwacht.DDE." + s;
}

int DbusDdeTransport::SessionBusAvailable() {
    return QDBusConnection::sessionBus().isConnected();
}

int DbusDdeTransport::RegisterService(const char* szService, DdeTransportSink* pSink) {
    // A null, empty or already registered name is refused; the existing registration stays
    // untouched.
    if (!szService || !*szService || aServices.count(szService)) return 0;
    std::string strName = BusNameOf(szService);
    // D-Bus allows at most 255 characters in a name, and an escaped byte takes three.
    if (strName.size() > 255) return 0;
    auto p = std::make_unique<DbusDdeService>(QString("rufwacht-dde-%1").arg(++nConnectionSerial),
                                              pSink);
    // On failure p is destroyed on return, which takes back the export and the connection.
    if (!p->Start(QString::fromStdString(strName))) return 0;
    aServices[szService] = std::move(p);
    return 1;
}

void DbusDdeTransport::UnregisterService(const char* szService) {
    // Destroys the service with its open conversations; an unknown name does nothing.
    if (szService) aServices.erase(szService);
}

int DbusDdeTransport::SendAdviseData(uint32_t dwConversation, const char* szItem, uint16_t wFormat,
                                     const std::vector<uint8_t>& aData) {
    // Takes the first service that has the number, so conversation numbers must be unique across
    // all services of this transport.
    for (auto& [strName, p] : aServices)
        if (p->Has(dwConversation)) return p->SendAdvise(dwConversation, szItem, wFormat, aData);
    return 0;
}

#include "dbus_dde_transport.moc"
