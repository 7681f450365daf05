// SPDX-License-Identifier: GPL-3.0-or-later
// Metrics of the primary screen.
#include "platform/qt/qt_screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/api/win_constants.h"

namespace {
// Asks Qt for the primary screen afresh on each call, so a changed screen shows at once. Without
// an application object or a screen, 1024 by 768 at 96 dpi stands in.
void ScreenValues(int& nWidth, int& nHeight, int& nDpi) {
    nWidth = 1024;
    nHeight = 768;
    nDpi = 96;
    QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!s) return;
    nWidth = s->size().width();
    nHeight = s->size().height();
    nDpi = qRound(s->logicalDotsPerInchY());
}
}  // namespace

int QtScreenMetrics::GetSystemMetrics(int nIndex) {
    int w, h, d;
    ScreenValues(w, h, d);
    return MetricFor(nIndex, w, h, d);
}

int QtScreenMetrics::GetDeviceCaps(int nIndex) {
    int w, h, d;
    ScreenValues(w, h, d);
    QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
    // ScreenValues yields the vertical dpi alone; without a screen d is 96 for both directions.
    if (nIndex == LOGPIXELSX) return s ? qRound(s->logicalDotsPerInchX()) : d;
    if (nIndex == LOGPIXELSY) return d;
    return 0;
}
