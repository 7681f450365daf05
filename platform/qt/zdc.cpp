// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing for paint events.
#include "platform/qt/zdc.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "platform/qt/zansi_text.h"
#include "platform/qt/zbitmap.h"
#include "platform/qt/zicon.h"

// Draws through a QPainter borrowed from the caller, so the painter must outlive this object.
// Bitmaps and icons that failed to load are skipped.
void zDC::DrawBitmap(const zBitmap& bm, int x, int y) {
    if (!bm.bValid) return;
    rP.save();
    // Source mode replaces the pixels below, alpha included, instead of blending; save and restore
    // keep the mode from later drawing.
    rP.setCompositionMode(QPainter::CompositionMode_Source);
    rP.drawPixmap(x, y, bm.Pixmap());
    rP.restore();
}

void zDC::DrawIcon(const zIcon& icon, int x, int y) {
    if (icon.bValid) icon.Icon().paint(&rP, x, y, 32, 32);
}

void zDC::FillRect(const zRect& rc, uint8_t r, uint8_t g, uint8_t b) {
    rP.fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), QColor(r, g, b));
}

void zDC::DrawText(int x, int y, const char* szText) {
    QFontMetrics fm(rP.font());
    // Qt places text by its baseline: with y 10 and an ascent of 12 it is drawn at 22, which puts
    // the top at 10.
    rP.drawText(x, y + fm.ascent(), zAnsiText::ToUnicode(szText));
}
