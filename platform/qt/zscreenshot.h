// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a window as a PNG picture (tests, the README's pictures, and
// RUFWACHT_SCREENSHOT at the end of the program).
#pragma once

#include <string>

class zWindow;

class zScreenshot {
public:
    // 1 when the file was written.
    static int SaveWindow(zWindow* pWindow, const std::string& strPngFile);
};
