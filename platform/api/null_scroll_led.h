// SPDX-License-Identifier: GPL-3.0-or-later
// ScrollLed where no indicator can be reached: does nothing.
#pragma once

#include "platform/api/scroll_led.h"

class NullScrollLed : public ScrollLed {
public:
    void SetScrollLock(int) override {}
};
