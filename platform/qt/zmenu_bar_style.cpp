// SPDX-License-Identifier: GPL-3.0-or-later
// Menu bar items that fit the bar's fixed height.
#include "platform/qt/zmenu_bar_style.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>

zMenuBarStyle::zMenuBarStyle() : QProxyStyle() {}

zMenuBarStyle* zMenuBarStyle::Instance() {
    static QPointer<zMenuBarStyle> pStyle;
    if (!pStyle) {
        pStyle = new zMenuBarStyle;
        pStyle->setParent(qApp);
    }
    return pStyle;
}

void zMenuBarStyle::Apply(QMenuBar* pBar, int nHeight) {
    if (pBar->style() != Instance()) pBar->setStyle(Instance());
    pBar->setFixedHeight(nHeight);
}

QSize zMenuBarStyle::sizeFromContents(ContentsType nType, const QStyleOption* pOption,
                                      const QSize& size, const QWidget* pWidget) const {
    QSize sz = QProxyStyle::sizeFromContents(nType, pOption, size, pWidget);
    if (nType != CT_MenuBarItem || !pWidget) return sz;
    // A bar of fixed height: the item takes at most that height, and at
    // least the text's own; the text stays centred in it.
    int nBar = pWidget->maximumHeight();
    if (nBar <= 0 || nBar != pWidget->minimumHeight()) return sz;
    sz.setHeight(std::max(std::min(sz.height(), nBar), std::min(size.height(), nBar)));
    return sz;
}

int zMenuBarStyle::pixelMetric(PixelMetric nMetric, const QStyleOption* pOption,
                               const QWidget* pWidget) const {
    // The row is the bar itself: no margin or panel above and below it.
    if (nMetric == PM_MenuBarVMargin || nMetric == PM_MenuBarPanelWidth) return 0;
    return QProxyStyle::pixelMetric(nMetric, pOption, pWidget);
}
