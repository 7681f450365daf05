// SPDX-License-Identifier: GPL-3.0-or-later
// Notifications through org.freedesktop.Notifications on the session bus:
// asynchronous Notify calls, the returned ids kept per key so that a
// notification still shown is replaced rather than stacked, and the
// ActionInvoked and NotificationClosed signals routed back to the caller;
// the ActivationToken that comes before an action is kept for the window the
// action shows. Summary and body are escaped where the server announces
// "body-markup", so that every text shows as it stands.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>

#include "platform/api/desktop_notifier.h"

class DbusNotifications : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    // strIconP: an icon name or the path of an icon file.
    explicit DbusNotifications(QString strIconP);
    ~DbusNotifications() override;

    void Notify(const DesktopNotification& notification,
                std::function<void(const std::string& strAction)> fAction) override;

private slots:
    void OnActionInvoked(uint nId, const QString& strAction);
    void OnClosed(uint nId, uint nReason);
    void OnActivationToken(uint nId, const QString& strToken);

private:
    void Send(const DesktopNotification& notification,
              const std::function<void(const std::string&)>& fAction, bool bMarkup);
    static QString ForServer(const std::string& strAnsi, bool bMarkup);

    struct Shown {
        std::string strKey;
        std::function<void(const std::string&)> fAction;
    };
    QString strIcon;
    std::map<uint, Shown> aShown;           // by the server's id
    std::map<std::string, uint> aIdByKey;   // the id a key's notification has now
    std::map<std::string, uint64_t> aSent;  // the newest request per key
    uint64_t nRequests = 0;
};
