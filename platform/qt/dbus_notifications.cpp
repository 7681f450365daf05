// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's notification server, reached without waiting.
#include "platform/qt/dbus_notifications.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "platform/qt/zactivation.h"
#include "platform/qt/zansi_text.h"

namespace {

const char szService[] = "org.freedesktop.Notifications";
const char szPath[] = "/org/freedesktop/Notifications";
const char szInterface[] = "org.freedesktop.Notifications";
// A server that does not say what it reads within this gets plain text.
const int kCapabilitiesTimeoutMs = 2000;

}  // namespace

DbusNotifications::DbusNotifications(QString strIconP) : strIcon(std::move(strIconP)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(szService, szPath, szInterface, "ActionInvoked", this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(szService, szPath, szInterface, "NotificationClosed", this,
                SLOT(OnClosed(uint, uint)));
    // The server's activation token comes just before the action it is for.
    bus.connect(szService, szPath, szInterface, "ActivationToken", this,
                SLOT(OnActivationToken(uint, QString)));
}

DbusNotifications::~DbusNotifications() = default;

void DbusNotifications::Notify(const DesktopNotification& n,
                               std::function<void(const std::string&)> fAction) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The server says first whether it reads markup: the one running now,
    // which may have been replaced since the last call. Whatever it
    // answers, or when it does not answer in time, the notification goes.
    QDBusMessage ask =
        QDBusMessage::createMethodCall(szService, szPath, szInterface, "GetCapabilities");
    auto* pWatcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, kCapabilitiesTimeoutMs), this);
    connect(pWatcher, &QDBusPendingCallWatcher::finished, this,
            [this, pWatcher, n, fAction](QDBusPendingCallWatcher*) {
                QDBusPendingReply<QStringList> reply = *pWatcher;
                pWatcher->deleteLater();
                const bool bMarkup =
                    !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
                Send(n, fAction, bMarkup);
            });
}

QString DbusNotifications::ForServer(const std::string& strAnsi, bool bMarkup) {
    QString str = zAnsiText::ToUnicode(strAnsi);
    return bMarkup ? str.toHtmlEscaped() : str;
}

void DbusNotifications::Send(const DesktopNotification& n,
                             const std::function<void(const std::string&)>& fAction, bool bMarkup) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    auto itId = aIdByKey.find(n.strKey);
    const uint nReplaces = itId != aIdByKey.end() ? itId->second : 0;
    QVariantMap hints;
    hints["urgency"] = QVariant::fromValue<uchar>(n.bLowUrgency ? 0 : 1);
    hints["desktop-entry"] = QString("org.rufwacht.Rufwacht");
    const QStringList actions = {"default", zAnsiText::ToUnicode("Anzeigen"), "name",
                                 zAnsiText::ToUnicode("Namen eintragen")};
    QDBusMessage msg = QDBusMessage::createMethodCall(szService, szPath, szInterface, "Notify");
    msg << QString("Rufwacht") << nReplaces << strIcon << ForServer(n.strSummary, bMarkup)
        << ForServer(n.strBody, bMarkup) << actions << hints << int(-1);
    const uint64_t nRequest = ++nRequests;
    aSent[n.strKey] = nRequest;
    auto* pWatcher = new QDBusPendingCallWatcher(bus.asyncCall(msg), this);
    connect(pWatcher, &QDBusPendingCallWatcher::finished, this,
            [this, pWatcher, strKey = n.strKey, nRequest, fAction](QDBusPendingCallWatcher*) {
                QDBusPendingReply<uint> reply = *pWatcher;
                pWatcher->deleteLater();
                if (reply.isError()) return;
                const uint nId = reply.value();
                aShown[nId] = Shown{strKey, fAction};
                // A later notification for the key may already be on its way:
                // only the newest one is replaced by the next.
                if (aSent[strKey] == nRequest) aIdByKey[strKey] = nId;
            });
}

void DbusNotifications::OnActionInvoked(uint nId, const QString& strAction) {
    auto it = aShown.find(nId);
    if (it == aShown.end() || !it->second.fAction) return;
    // The callback may show a dialog; the record is copied out first.
    auto fAction = it->second.fAction;
    fAction(strAction.toStdString());
}

void DbusNotifications::OnActivationToken(uint nId, const QString& strToken) {
    // Only for a notification of ours; the window that its action shows or
    // raises is activated with it.
    if (aShown.count(nId) != 0) zActivation::SetToken(strToken.toStdString());
}

void DbusNotifications::OnClosed(uint nId, uint) {
    auto it = aShown.find(nId);
    if (it == aShown.end()) return;
    auto itKey = aIdByKey.find(it->second.strKey);
    if (itKey != aIdByKey.end() && itKey->second == nId) aIdByKey.erase(itKey);
    aShown.erase(it);
}
