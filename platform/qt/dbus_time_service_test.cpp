// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's time service over D-Bus, against a timedate1 service of the
// test's own on the private session bus (there is no system bus here): the
// SetTime call as timedated receives it, the answer awaited while timers
// run and input is dropped, and each kind of refusal.
#include "platform/qt/dbus_time_service.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <vector>

#include "testing/qt/test_app.h"

namespace {

const QString kName = "org.freedesktop.timedate1";
const QString kPath = "/org/freedesktop/timedate1";

// timedate1 on a connection of its own: records every call and answers
// after nAnswerMs with success or strError; nAnswerMs < 0 never answers.
class FakeTimedate1 : public QDBusVirtualObject {
public:
    FakeTimedate1()
        : conn(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "timedate1")) {
        EXPECT_TRUE(conn.registerVirtualObject(kPath, this));
        EXPECT_TRUE(conn.registerService(kName));
    }
    ~FakeTimedate1() override {
        conn.unregisterService(kName);
        conn.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus("timedate1");
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection&) override {
        aCalls.push_back(m);
        if (nAnswerMs < 0) return true;
        const QDBusMessage r =
            strError.isEmpty() ? m.createReply() : m.createErrorReply(strError, "refused");
        QTimer::singleShot(nAnswerMs, this, [this, r] { conn.send(r); });
        return true;
    }

    QDBusConnection conn;
    std::vector<QDBusMessage> aCalls;
    int nAnswerMs = 0;
    QString strError;
};

class DbusTimeServiceTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
};

TEST_F(DbusTimeServiceTest, SetTimeIsAwaitedWhileTimersRunAndInputIsDropped) {
    FakeTimedate1 fake;
    fake.nAnswerMs = 300;
    DbusTimeService service(QDBusConnection::sessionBus(), 5000);

    // During the wait: a timer fires, the hourglass shows, a key for an
    // edit is dropped.
    QLineEdit edit;
    bool bTimer = false, bSanduhr = false;
    QTimer::singleShot(50, [&] {
        bTimer = true;
        bSanduhr = QGuiApplication::overrideCursor() != nullptr &&
                   QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QCoreApplication::postEvent(
            &edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    });
    const ClockResult r = service.SetRealtime(1797767400250000);
    EXPECT_TRUE(r.IsSet()) << r.eReason << " " << r.strDetail;
    EXPECT_TRUE(bTimer);
    EXPECT_TRUE(bSanduhr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    ASSERT_EQ(fake.aCalls.size(), 1u);
    const QDBusMessage& m = fake.aCalls[0];
    EXPECT_EQ(m.path(), kPath);
    EXPECT_EQ(m.interface(), kName);
    EXPECT_EQ(m.member(), "SetTime");
    EXPECT_EQ(m.signature(), "xbb");
    ASSERT_EQ(m.arguments().size(), 3);
    EXPECT_EQ(m.arguments()[0].toLongLong(), 1797767400250000);
    EXPECT_FALSE(m.arguments()[1].toBool());  // absolute
    EXPECT_TRUE(m.arguments()[2].toBool());   // the user may be asked
    EXPECT_TRUE(m.isInteractiveAuthorizationAllowed());

    // The key went nowhere; after the wait a key is typed again.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "");
    QCoreApplication::postEvent(&edit,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "b");
}

TEST_F(DbusTimeServiceTest, RefusalsGiveTheirReason) {
    struct Fall {
        const char* szError;
        ClockResult::Reason eReason;
        const char* szDetail;
    };
    const Fall aFaelle[] = {
        {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled", ClockResult::ServiceRefused,
         "org.freedesktop.timedate1.AutomaticTimeSyncEnabled"},
        {"org.freedesktop.DBus.Error.AccessDenied", ClockResult::NoPermission, ""},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", ClockResult::NoPermission,
         ""},
        {"org.freedesktop.PolicyKit1.Error.NotAuthorized", ClockResult::NoPermission, ""},
    };
    FakeTimedate1 fake;
    DbusTimeService service(QDBusConnection::sessionBus(), 5000);
    for (const Fall& f : aFaelle) {
        SCOPED_TRACE(f.szError);
        fake.strError = f.szError;
        const ClockResult r = service.SetRealtime(1000000);
        EXPECT_EQ(r.eReason, f.eReason);
        EXPECT_EQ(r.strDetail, f.szDetail);
    }
    EXPECT_EQ(fake.aCalls.size(), std::size(aFaelle));
}

TEST_F(DbusTimeServiceTest, NoAnswerInTimeAndNoServiceAreTold) {
    {
        FakeTimedate1 fake;
        fake.nAnswerMs = -1;
        DbusTimeService service(QDBusConnection::sessionBus(), 300);
        EXPECT_EQ(service.SetRealtime(1000000).eReason, ClockResult::NoAnswer);
        EXPECT_EQ(fake.aCalls.size(), 1u);
    }
    // Nobody owns the name on the bus; a bus that is not there.
    DbusTimeService ohneDienst(QDBusConnection::sessionBus(), 5000);
    EXPECT_EQ(ohneDienst.SetRealtime(1000000).eReason, ClockResult::NoService);
    DbusTimeService ohneBus(QDBusConnection("not-connected"), 5000);
    EXPECT_EQ(ohneBus.SetRealtime(1000000).eReason, ClockResult::NoService);
}

}  // namespace
