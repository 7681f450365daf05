// SPDX-License-Identifier: GPL-3.0-or-later
// A periodic timer of the message loop. It keeps firing during modal runs
// and message boxes, which run nested loops.
#pragma once

#include <functional>

class QTimer;

class zTimer {
public:
    // Starts at once with the interval in milliseconds.
    zTimer(int nMilliseconds, std::function<void()> fnTick);
    ~zTimer();

    zTimer(const zTimer&) = delete;
    zTimer& operator=(const zTimer&) = delete;

    void Stop();
    int IsRunning() const;

private:
    QTimer* pTimer;
};
