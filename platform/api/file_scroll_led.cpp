// SPDX-License-Identifier: GPL-3.0-or-later
// Appends LED writes to the LED file.
#include "platform/api/file_scroll_led.h"

#include <cstdio>

void FileScrollLed::SetScrollLock(int bOn) {
    FILE* f = std::fopen(strPath.c_str(), "ab");
    if (!f) return;
    std::fputs(bOn ? "1\n" : "0\n", f);
    std::fclose(f);
}
