// SPDX-License-Identifier: GPL-3.0-or-later
// The wake-up pipe of the line's thread.
#include "lines/line_driver/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace lines {

StopSignal::StopSignal() {
    if (pipe2(aPipe_, O_CLOEXEC | O_NONBLOCK) != 0) aPipe_[0] = aPipe_[1] = -1;
}

StopSignal::~StopSignal() {
    for (int fd : aPipe_)
        if (fd >= 0) close(fd);
}

void StopSignal::Wake() {
    const char c = 1;
    ssize_t n = write(aPipe_[1], &c, 1);  // a full pipe is already awake
    (void)n;
}

void StopSignal::Drain() {
    char a[64];
    while (read(aPipe_[0], a, sizeof a) > 0) {
    }
}

bool StopSignal::Wait(int nMs) const {
    pollfd p{aPipe_[0], POLLIN, 0};
    int nRc;
    do {
        nRc = poll(&p, 1, nMs);
    } while (nRc < 0 && errno == EINTR);
    return nRc > 0;
}

}  // namespace lines
