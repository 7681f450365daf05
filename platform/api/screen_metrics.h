// SPDX-License-Identifier: GPL-3.0-or-later
// Screen size and the metrics the program reads (GetSystemMetrics and the
// logical pixels per inch of GetDeviceCaps), with the rule that derives them
// from the primary screen's size and logical dpi.
#pragma once

class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;

    // SM_CXSCREEN, SM_CYSCREEN, SM_CYCAPTION, SM_CYBORDER, SM_CYMENU,
    // SM_CXICON, SM_CYICON; 0 for any other index.
    virtual int GetSystemMetrics(int nIndex) = 0;
    // LOGPIXELSX, LOGPIXELSY; 0 for any other index.
    virtual int GetDeviceCaps(int nIndex) = 0;

    // At logical dpi D: the screen as given, caption round(20 D / 96), border
    // 1, menu round(18 D / 96), icons 32.
    static int MetricFor(int nIndex, int nScreenWidth, int nScreenHeight, int nDpi);
};
