// SPDX-License-Identifier: GPL-3.0-or-later
// ScrollLed that appends one line "0" or "1" per LED write to a file
// (RUFWACHT_LED_FILE, for tests).
#pragma once

#include <string>

#include "platform/api/scroll_led.h"

class FileScrollLed : public ScrollLed {
public:
    explicit FileScrollLed(std::string strFile) : strPath(std::move(strFile)) {}
    void SetScrollLock(int bOn) override;

private:
    std::string strPath;
};
