// SPDX-License-Identifier: GPL-3.0-or-later
// ScrollLed for tests: records every write.
#pragma once

#include <vector>

#include "platform/api/scroll_led.h"

class FakeScrollLed : public ScrollLed {
public:
    void SetScrollLock(int bOn) override { aWrites.push_back(bOn ? 1 : 0); }

    std::vector<int> aWrites;
};
