// SPDX-License-Identifier: GPL-3.0-or-later
// The [Desktop] switches of "Rufwacht.ini": the icon in the notification
// area, the notifications of calls and the start at login.
#pragma once

#include <cstdint>
#include <string>

struct DesktopSettings {
    uint16_t bInfobereich = 1;
    uint16_t bBenachrichtigung = 1;
    uint16_t bAutostart = 0;

    // The switches from the file; a missing file or key is its default.
    static DesktopSettings Load(const std::string& strIniPath);
    // Reads the file anew, sets the three keys and writes it, so the keys
    // of the other sections stay as they are now. False when it failed.
    bool Save(const std::string& strIniPath) const;
};
