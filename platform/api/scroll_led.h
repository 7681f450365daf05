// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's Scroll-Lock indicator, where the program wrote the keyboard
// controller's LED byte. Only Scroll Lock is ever driven; Num Lock and Caps
// Lock keep showing their real state.
#pragma once

class ScrollLed {
public:
    virtual ~ScrollLed() = default;

    // Switches the Scroll-Lock indicator on (1) or off (0).
    virtual void SetScrollLock(int bOn) = 0;
};
