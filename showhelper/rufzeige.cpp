// SPDX-License-Identifier: GPL-3.0-or-later
// rufzeige: asks a running monitor to show its main window. The monitor's
// main window owns the bus name org.rufwacht.Monitor while it exists; when
// the name has an owner, WM_COMMAND 4455 is posted to it, otherwise a
// message box explains what the program is for. The activation token it was
// started with (XDG_ACTIVATION_TOKEN, from the launcher) goes first, with
// the monitor's Activate, so that a Wayland compositor lets the shown window
// have the focus; a monitor without that method still gets the post. The
// exit code is always 0.
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr unsigned int WM_COMMAND = 0x0111;
constexpr unsigned int wZeigeKommando = 4455;

const char szMonitorName[] = "org.rufwacht.Monitor";
const char szCaption[] = "Rufzeige";
const char szHinweis[] =
    "Wenn man den Rufwacht als 'unsichtbar' konfiguriert hat, dann kann\n"
    " man dieses Programm starten zum ihn wieder sichtbar zu machen.";

// Posts the show command when the monitor's name has an owner. Returns 1
// when it was posted, 0 when no monitor runs (or there is no session bus).
int PostShowCommand() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return 0;
    QDBusConnectionInterface* pBusIf = bus.interface();
    if (pBusIf == nullptr || !pBusIf->isServiceRegistered(QString::fromLatin1(szMonitorName)))
        return 0;

    // The token is the launcher's gift to this start: handed on, and gone
    // from this process.
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty()) {
        QDBusMessage activate = QDBusMessage::createMethodCall(
            QString::fromLatin1(szMonitorName), QStringLiteral("/"),
            QString::fromLatin1(szMonitorName), QStringLiteral("Activate"));
        activate.setAutoStartService(false);
        activate << QString::fromLatin1(token);
        // Sent before the post on the same connection: it arrives first.
        bus.send(activate);
    }
    QDBusMessage msg = QDBusMessage::createMethodCall(
        QString::fromLatin1(szMonitorName), QStringLiteral("/"),
        QStringLiteral("org.rufwacht.Window"), QStringLiteral("PostMessage"));
    msg.setAutoStartService(false);
    msg << WM_COMMAND << wZeigeKommando << QByteArray();
    // A posted message: sent without waiting for the monitor's answer.
    bus.send(msg);
    // A round trip to the bus itself makes sure the post has left this
    // process before it ends; it never depends on the monitor answering.
    pBusIf->isServiceRegistered(QString::fromLatin1(szMonitorName));
    return 1;
}

bool PrintMessageBoxes() {
    const char* pMode = std::getenv("RUFWACHT_MSGBOX");
    return pMode != nullptr && QByteArray(pMode) == "print";
}

// A message box needs a screen; without one the text goes to standard error.
bool HasScreen() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

void ShowHint(int argc, char** argv) {
    if (PrintMessageBoxes() || !HasScreen()) {
        std::fprintf(stderr, "%s: %s\n", szCaption, szHinweis);
        return;
    }
    QApplication app(argc, argv);
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(szCaption),
                    QString::fromLatin1(szHinweis), QMessageBox::Ok);
    box.exec();
}

}  // namespace

int main(int argc, char** argv) {
    int nPosted = 0;
    {
        QCoreApplication core(argc, argv);
        nPosted = PostShowCommand();
    }
    if (!nPosted) ShowHint(argc, argv);
    return 0;
}
