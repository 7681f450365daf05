// SPDX-License-Identifier: GPL-3.0-or-later
// ScrollLed through the X11 keyboard indicator "Scroll Lock" (XKB). libX11
// is loaded at run time, so the program needs no X11 where there is none.
// The destructor puts the indicator's state from the start back.
#pragma once

#include "platform/api/scroll_led.h"

class X11ScrollLed : public ScrollLed {
public:
    X11ScrollLed();
    ~X11ScrollLed() override;

    void SetScrollLock(int bOn) override;

    int bValid = 0;  // a display with a "Scroll Lock" indicator was reached

private:
    struct Binding;
    Binding* pX = nullptr;
    int bOldState = 0;
};
