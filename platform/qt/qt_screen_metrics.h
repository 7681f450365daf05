// SPDX-License-Identifier: GPL-3.0-or-later
// Screen metrics from the primary screen: its size and logical dpi.
#pragma once

#include "platform/api/screen_metrics.h"

class QtScreenMetrics : public ScreenMetrics {
public:
    int GetSystemMetrics(int nIndex) override;
    int GetDeviceCaps(int nIndex) override;
};
