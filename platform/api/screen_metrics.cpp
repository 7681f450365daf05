// SPDX-License-Identifier: GPL-3.0-or-later
// The metric rule for a screen of a given size and logical dpi.
#include "platform/api/screen_metrics.h"

#include "platform/api/win_constants.h"

namespace {
int RoundedScale(int nBase, int nDpi) {
    return (nBase * nDpi + 48) / 96;
}
}  // namespace

int ScreenMetrics::MetricFor(int nIndex, int nScreenWidth, int nScreenHeight, int nDpi) {
    switch (nIndex) {
        case SM_CXSCREEN:
            return nScreenWidth;
        case SM_CYSCREEN:
            return nScreenHeight;
        case SM_CYCAPTION:
            return RoundedScale(20, nDpi);
        case SM_CYBORDER:
            return 1;
        case SM_CYMENU:
            return RoundedScale(18, nDpi);
        case SM_CXICON:
        case SM_CYICON:
            return 32;
        default:
            return 0;
    }
}
