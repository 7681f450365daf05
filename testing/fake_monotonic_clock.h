// SPDX-License-Identifier: GPL-3.0-or-later
// MonotonicClock for tests: stands still until the test moves it.
#pragma once

#include <atomic>

#include "platform/api/monotonic_clock.h"

class FakeMonotonicClock : public MonotonicClock {
public:
    int64_t NowMs() const override { return nNowMs.load(); }
    void Advance(int64_t nMs) { nNowMs += nMs; }

    std::atomic<int64_t> nNowMs{1000000};
};
