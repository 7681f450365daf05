// SPDX-License-Identifier: GPL-3.0-or-later
// The one application object of a test program that uses the kit.
#include "testing/qt/test_app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>
#include <cerrno>

// Gives tests one shared application object, key presses handled before the call returns, and a
// wait that keeps Qt's events running.
zApp& TestApp() {
    // Static, since Qt's application object keeps referring to argc and argv while it lives.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    static zApp* pApp = new zApp(argc, argv);
    return *pApp;
}

void Taste(zWindow& fenster, int nTaste) {
    QKeyEvent ev(QEvent::KeyPress, nTaste, Qt::NoModifier);
    QApplication::sendEvent(fenster.Widget(), &ev);
}

bool RunLoopUntil(const std::function<bool()>& fnDone, int nMs) {
    QElapsedTimer t;
    t.start();
    // Tested before the clock, so a condition that already holds succeeds even with nMs 0.
    while (!fnDone()) {
        if (t.elapsed() > nMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
