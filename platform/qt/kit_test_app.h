// The one application object of a kit test program, and a way to let the
// message loop run until a condition holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>

#include "platform/qt/zapp.h"

inline zApp& KitTestApp() {
    static int argc = 1;
    static char szName[] = "platform_qt_tests";
    static char* argv[] = {szName, nullptr};
    static zApp* pApp = new zApp(argc, argv);
    return *pApp;
}

// Runs the message loop until fnDone() holds or nMs have passed.
inline bool RunLoopUntil(const std::function<bool()>& fnDone, int nMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!fnDone()) {
        if (t.elapsed() > nMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
