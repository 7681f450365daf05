// SPDX-License-Identifier: GPL-3.0-or-later
// The metric rule: 96 dpi gives the normal layout, 120 dpi the large one.
#include "platform/api/screen_metrics.h"

#include <gtest/gtest.h>

#include "platform/api/win_constants.h"
#include "testing/fake_screen_metrics.h"

namespace {

TEST(ScreenMetrics, FollowTheLogicalDpi) {
    struct Case {
        int nDpi, nCaption, nMenu;
    };
    for (Case c : {Case{96, 20, 18}, Case{120, 25, 23}, Case{144, 30, 27}, Case{100, 21, 19}}) {
        FakeScreenMetrics m(1280, 1024, c.nDpi);
        EXPECT_EQ(m.GetSystemMetrics(SM_CYCAPTION), c.nCaption) << c.nDpi;
        EXPECT_EQ(m.GetSystemMetrics(SM_CYMENU), c.nMenu) << c.nDpi;
        EXPECT_EQ(m.GetSystemMetrics(SM_CYBORDER), 1);
        EXPECT_EQ(m.GetSystemMetrics(SM_CXICON), 32);
        EXPECT_EQ(m.GetSystemMetrics(SM_CYICON), 32);
        EXPECT_EQ(m.GetSystemMetrics(SM_CXSCREEN), 1280);
        EXPECT_EQ(m.GetSystemMetrics(SM_CYSCREEN), 1024);
        EXPECT_EQ(m.GetDeviceCaps(LOGPIXELSY), c.nDpi);
    }
    // 96 dpi: caption minus border is 19, the normal layout; 100 dpi: 20, large.
    EXPECT_EQ(ScreenMetrics::MetricFor(SM_CYCAPTION, 0, 0, 96) - 1, 19);
    EXPECT_EQ(ScreenMetrics::MetricFor(99, 0, 0, 96), 0);
}

}  // namespace
