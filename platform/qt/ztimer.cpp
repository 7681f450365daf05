// SPDX-License-Identifier: GPL-3.0-or-later
// Periodic timers of the message loop.
#include "platform/qt/ztimer.h"

#include <QTimer>

// Runs a callback periodically through an owned QTimer, which is also the connection's context
// object, so deleting it ends the connection and the ticks together.
zTimer::zTimer(int nMilliseconds, std::function<void()> fnTick) : pTimer(new QTimer) {
    pTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(pTimer, &QTimer::timeout, pTimer, std::move(fnTick));
    pTimer->start(nMilliseconds);
}

zTimer::~zTimer() {
    delete pTimer;
}

void zTimer::Stop() {
    pTimer->stop();
}

int zTimer::IsRunning() const {
    return pTimer->isActive() ? 1 : 0;
}
