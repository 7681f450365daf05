// SPDX-License-Identifier: GPL-3.0-or-later
// The look of the kit's menu bars: the desktop's style, with the items no
// taller than the bar. The bar is SM_CYMENU pixels high, as the window
// arithmetic of the program counts it; the style's own padding around the
// text would make the items a pixel or two taller, and Qt would then hide
// every item behind the extension button.
#pragma once

#include <QProxyStyle>

class QMenuBar;

class zMenuBarStyle : public QProxyStyle {
public:
    // The style of every bar of the kit (made on first use, owned by the
    // application object).
    static zMenuBarStyle* Instance();
    // Gives the bar the height nHeight and this style.
    static void Apply(QMenuBar* pBar, int nHeight);

    QSize sizeFromContents(ContentsType nType, const QStyleOption* pOption, const QSize& size,
                           const QWidget* pWidget) const override;
    int pixelMetric(PixelMetric nMetric, const QStyleOption* pOption,
                    const QWidget* pWidget) const override;

private:
    zMenuBarStyle();
};
