// SPDX-License-Identifier: GPL-3.0-or-later
// ScrollLed through the Linux LED class: the first writable
// <dir>/*::scrolllock/brightness. While the program drives it, the LED's
// trigger is set to "none"; the destructor puts the old trigger back.
#pragma once

#include <string>

#include "platform/api/scroll_led.h"

class SysfsScrollLed : public ScrollLed {
public:
    // strLedDir is the LED class directory (/sys/class/leds normally).
    explicit SysfsScrollLed(const std::string& strLedDir = "/sys/class/leds");
    ~SysfsScrollLed() override;

    void SetScrollLock(int bOn) override;

    int bValid = 0;  // a writable Scroll-Lock LED was found

private:
    std::string strLed;         // the LED's directory
    std::string strOldTrigger;  // the trigger that was selected before
    int bTriggerChanged = 0;
};
