// SPDX-License-Identifier: GPL-3.0-or-later
// ScreenMetrics for tests: a screen of a chosen size and logical dpi.
#pragma once

#include "platform/api/screen_metrics.h"
#include "platform/api/win_constants.h"

class FakeScreenMetrics : public ScreenMetrics {
public:
    FakeScreenMetrics(int nWidth = 1024, int nHeight = 768, int nLogDpi = 96)
        : nScreenWidth(nWidth), nScreenHeight(nHeight), nDpi(nLogDpi) {}

    int GetSystemMetrics(int nIndex) override {
        return MetricFor(nIndex, nScreenWidth, nScreenHeight, nDpi);
    }
    int GetDeviceCaps(int nIndex) override {
        return nIndex == LOGPIXELSX || nIndex == LOGPIXELSY ? nDpi : 0;
    }

    int nScreenWidth, nScreenHeight, nDpi;
};
