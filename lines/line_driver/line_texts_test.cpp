// SPDX-License-Identifier: GPL-3.0-or-later
// The shared texts: what a trace shows of a text from outside.
#include "lines/line_driver/line_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(LineTexts, ShownKeepsPrintableBytesAndCutsAfterSixty) {
    EXPECT_EQ(lines::Shown("RING;0;\r\n\xFC"), "RING;0;???");
    EXPECT_EQ(lines::Shown(std::string(60, 'a')), std::string(60, 'a'));
    EXPECT_EQ(lines::Shown(std::string(61, 'a')), std::string(60, 'a') + "...");
}

}  // namespace
