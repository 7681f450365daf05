// SPDX-License-Identifier: GPL-3.0-or-later
// A clock that only goes forward, in milliseconds from an arbitrary start:
// what time-outs measure. Tests pass a clock they move by hand, so a
// time-out of minutes needs no waiting.
#pragma once

#include <cstdint>

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual int64_t NowMs() const = 0;
};
