// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard with CF_TEXT: Windows-1252 text in, Unicode on the desktop.
#pragma once

#include <string>

class zClipboard {
public:
    // Replaces the clipboard's content with the text; 0 when there is no
    // clipboard.
    static int SetText(const char* szText);
    static std::string GetText();
};
