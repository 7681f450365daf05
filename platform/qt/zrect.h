// SPDX-License-Identifier: GPL-3.0-or-later
// A rectangle in pixels, as the Windows RECT: left/top inclusive,
// right/bottom exclusive.
#pragma once

struct zRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    static zRect FromSize(int x, int y, int cx, int cy) { return zRect{x, y, x + cx, y + cy}; }
};
