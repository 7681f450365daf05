// SPDX-License-Identifier: GPL-3.0-or-later
// Windows font names mapped to the DejaVu fonts, and dialog base units.
#include "platform/qt/zfont.h"

#include <strings.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <cstring>

namespace {

bool IsFace(const char* szFace, const char* szName) {
    return szFace && strcasecmp(szFace, szName) == 0;
}

bool IsFixedFace(const char* szFace) {
    return IsFace(szFace, "Courier") || IsFace(szFace, "Courier New") ||
           IsFace(szFace, "Fixedsys") || IsFace(szFace, "Terminal");
}

}  // namespace

zFont::zFont() : pFont(new QFont) {}

zFont::zFont(const char* szFace, int nPointSize) : pFont(new QFont) {
    if (IsFace(szFace, "System")) {
        *pFont = QFont("DejaVu Sans");
        pFont->setBold(true);
        pFont->setPixelSize(nPointSize > 0 ? nPointSize : 10);
    } else if (IsFixedFace(szFace)) {
        *pFont = QFont("DejaVu Sans Mono");
        pFont->setPointSize(nPointSize > 0 ? nPointSize : 10);
    } else {
        *pFont = QFont("DejaVu Sans");
        pFont->setPointSize(nPointSize > 0 ? nPointSize : 8);
    }
}

zFont::zFont(const zFont& o) : pFont(new QFont(*o.pFont)) {}

zFont::~zFont() {
    delete pFont;
}

zFont zFont::FromPixels(const char* szFace, int nHeight, int nWidth, int nWeight) {
    zFont f;
    const bool bFixed = IsFixedFace(szFace);
    *f.pFont = QFont(bFixed ? "DejaVu Sans Mono" : "DejaVu Sans");
    f.pFont->setPixelSize(nHeight > 0 ? nHeight : 12);
    f.pFont->setBold(nWeight >= 600);
    if (bFixed && nWidth > 0) {
        // A fixed-pitch font of the given cell width, as Windows scales a
        // font to the logical font's width: narrower characters are
        // condensed; then the spacing makes every character exactly that
        // wide, so that n characters take n times the width.
        qreal rAdvance = QFontMetricsF(*f.pFont).horizontalAdvance(QLatin1Char('0'));
        if (rAdvance > nWidth) {
            f.pFont->setStretch(std::max(50, int(100 * nWidth / rAdvance)));
            rAdvance = QFontMetricsF(*f.pFont).horizontalAdvance(QLatin1Char('0'));
        }
        f.pFont->setLetterSpacing(QFont::AbsoluteSpacing, nWidth - rAdvance);
    }
    return f;
}

zFont zFont::SystemFixed() {
    zFont f;
    *f.pFont = QFont("DejaVu Sans Mono");
    f.pFont->setPixelSize(13);
    return f;
}

int zFont::AverageCharWidth() const {
    QFontMetrics fm(*pFont);
    int nWidth = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (nWidth + 26) / 52;
}

int zFont::CharHeight() const {
    return QFontMetrics(*pFont).height();
}
