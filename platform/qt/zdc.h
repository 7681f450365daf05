// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing context handed to paint events: bitmaps, icons, rectangles and
// text in the window's client coordinates.
#pragma once

#include <cstdint>

#include "platform/qt/zrect.h"

class QPainter;
class zBitmap;
class zIcon;

class zDC {
public:
    explicit zDC(QPainter& rPainter) : rP(rPainter) {}

    // Copies the bitmap unchanged (SRCCOPY) with its top-left corner at x, y.
    void DrawBitmap(const zBitmap& bm, int x, int y);
    // Draws the icon (32 × 32) at x, y (DrawIcon).
    void DrawIcon(const zIcon& icon, int x, int y);
    void FillRect(const zRect& rc, uint8_t r, uint8_t g, uint8_t b);
    // Windows-1252 text with its top-left corner at x, y, in the window's font.
    void DrawText(int x, int y, const char* szText);

    QPainter& Painter() { return rP; }

private:
    QPainter& rP;
};
