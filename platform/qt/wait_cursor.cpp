// SPDX-License-Identifier: GPL-3.0-or-later
// The hourglass over Qt's override cursor.
#include "platform/qt/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
// One flag stands for the single cursor pushed on Qt's override stack, so one WaitCursorOff ends
// the hourglass however many WaitCursorOn calls came before.
int bWaitCursorActive = 0;
}

void WaitCursorOn() {
    if (bWaitCursorActive) return;
    if (qApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    bWaitCursorActive = 1;
}

void WaitCursorOff() {
    if (bWaitCursorActive && qApp) QGuiApplication::restoreOverrideCursor();
    bWaitCursorActive = 0;
}

int IsWaitCursorOn() {
    return bWaitCursorActive;
}
