// SPDX-License-Identifier: GPL-3.0-or-later
// Clipboard formats of DDE transactions by name, as RegisterClipboardFormat
// kept them: "CF_TEXT" is CF_TEXT (1); every other name gets a number of its
// own from 0xC000 on, the same for the same name while the program runs.
#pragma once

#include <cstdint>
#include <string>

class DdeFormatTable {
public:
    static uint16_t FormatFromName(const std::string& strName);
    // The name of a format; "" for a number never handed out.
    static std::string NameOfFormat(uint16_t wFormat);
};
