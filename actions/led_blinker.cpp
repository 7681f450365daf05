// SPDX-License-Identifier: GPL-3.0-or-later
// The Scroll-Lock LED controller.
#include "actions/led_blinker.h"

#include "platform/api/scroll_led.h"

// Drives the LED only while bAktiv is set and keeps the toggle state in bZustand.
LedBlinker::LedBlinker(ScrollLed& rLed) : rScrollLed(rLed) {}

LedBlinker::~LedBlinker() {
    // Must come before bAktiv is cleared, since SetzeLed does nothing once it is 0.
    SetzeLed(0);
    bAktiv = 0;
    bZustand = 0;
}

void LedBlinker::SetzeLed(int nModus) {
    if (!bAktiv) return;
    int bAn = 1;
    if (nModus == 3) {
        bZustand = !bZustand;
        bAn = bZustand;
    } else if (nModus == 0) {
        bAn = 0;
    }
    rScrollLed.SetScrollLock(bAn);
}
