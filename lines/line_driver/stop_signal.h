// SPDX-License-Identifier: GPL-3.0-or-later
// A wake-up for the line's own thread: a pipe whose read end the thread
// polls beside its socket, so that a stop or new settings end any wait at
// once.
#pragma once

#include <atomic>

namespace lines {

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // Readable while a wake-up is pending: poll it beside the socket.
    int Fd() const { return aPipe_[0]; }
    void Wake();
    // Takes the pending wake-ups.
    void Drain();
    // Waits up to nMs; true when woken.
    bool Wait(int nMs) const;
    // True when a wake-up is pending, without waiting.
    bool bPending() const { return Wait(0); }

private:
    int aPipe_[2] = {-1, -1};
};

}  // namespace lines
