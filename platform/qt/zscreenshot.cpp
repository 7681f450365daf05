// SPDX-License-Identifier: GPL-3.0-or-later
// Window pictures as PNG files.
#include "platform/qt/zscreenshot.h"

#include <QPixmap>
#include <QWidget>

#include "platform/qt/zwindow.h"

// Renders the window's widget into a pixmap and writes that as PNG, returning 0 without a widget
// or when saving fails.
int zScreenshot::SaveWindow(zWindow* pWindow, const std::string& strPngFile) {
    QWidget* w = pWindow ? pWindow->Widget() : nullptr;
    if (!w) return 0;
    QPixmap pm = w->grab();
    return pm.save(QString::fromLocal8Bit(strPngFile.c_str()), "PNG") ? 1 : 0;
}
