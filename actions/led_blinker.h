// SPDX-License-Identifier: GPL-3.0-or-later
// The Scroll-Lock LED controller of the alerting: while active (a call came
// while the window was an icon or hidden) the main window's timer toggles
// the LED until the user attends to the window.
#pragma once

#include <cstdint>

class ScrollLed;

class LedBlinker {
public:
    explicit LedBlinker(ScrollLed& rLed);
    // Switches the LED off when it is under the program's control.
    virtual ~LedBlinker();

    // 0 = off, 3 = toggle, any other value = on; nothing while not active.
    void SetzeLed(int nModus);

    uint16_t bAktiv = 0;    // the LED is under the program's control (blinking)
    uint16_t bZustand = 0;  // the state last set by toggling

private:
    ScrollLed& rScrollLed;
};
