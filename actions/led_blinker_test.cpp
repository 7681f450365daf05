// SPDX-License-Identifier: GPL-3.0-or-later
// The Scroll-Lock LED controller: silent while inactive, toggling while active.
#include "actions/led_blinker.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/fake_scroll_led.h"

namespace {

// Checks LedBlinker through a fake LED that records the values written. Inner scopes end the
// controller's life before the record is read, so that the destructor's behaviour is covered too.
TEST(LedBlinker, InactiveControllerNeverTouchesTheLed) {
    FakeScrollLed led;
    {
        LedBlinker blinker(led);
        for (int nModus : {0, 1, 3, 3}) blinker.SetzeLed(nModus);
        EXPECT_EQ(blinker.bZustand, 0);
    }
    EXPECT_TRUE(led.aWrites.empty());
}

TEST(LedBlinker, ToggleAlternatesAndOnOffLeaveTheToggleState) {
    FakeScrollLed led;
    LedBlinker blinker(led);
    blinker.bAktiv = 1;
    blinker.SetzeLed(3);
    blinker.SetzeLed(3);
    blinker.SetzeLed(3);
    blinker.SetzeLed(0);
    blinker.SetzeLed(1);
    blinker.SetzeLed(3);
    // The toggles write 1, 0, 1; off and on then write 0 and 1 but leave bZustand at 1, so the
    // last toggle writes 0.
    EXPECT_EQ(led.aWrites, (std::vector<int>{1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(blinker.bZustand, 0);
}

TEST(LedBlinker, DestroyingAnActiveControllerSwitchesTheLedOff) {
    FakeScrollLed led;
    {
        LedBlinker blinker(led);
        blinker.bAktiv = 1;
        blinker.SetzeLed(3);
    }
    // The 1 comes from the toggle, the 0 from the destructor.
    EXPECT_EQ(led.aWrites, (std::vector<int>{1, 0}));
}

}  // namespace
