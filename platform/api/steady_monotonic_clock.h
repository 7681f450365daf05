// SPDX-License-Identifier: GPL-3.0-or-later
// The system's steady clock as a MonotonicClock. Header only, so that the
// line drivers use it without linking the platform library.
#pragma once

#include <chrono>

#include "platform/api/monotonic_clock.h"

class SteadyMonotonicClock : public MonotonicClock {
public:
    int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // One for everyone who passes no clock of their own.
    static SteadyMonotonicClock& Instance() {
        static SteadyMonotonicClock clock;
        return clock;
    }
};
