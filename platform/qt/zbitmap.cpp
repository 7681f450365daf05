// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmaps from PNG files or bytes.
#include "platform/qt/zbitmap.h"

#include <QPixmap>

// Decodes PNG data into a heap pixmap that lives exactly as long as the object. A failed load
// leaves bValid 0 and a null pixmap, whose width and height read 0.
zBitmap::zBitmap(const std::string& strPngFile) : pPixmap(new QPixmap) {
    bValid = pPixmap->load(QString::fromLocal8Bit(strPngFile.c_str()), "PNG") ? 1 : 0;
}

zBitmap::zBitmap(const unsigned char* pPng, size_t nLen) : pPixmap(new QPixmap) {
    bValid = pPixmap->loadFromData(pPng, uint(nLen), "PNG") ? 1 : 0;
}

zBitmap::~zBitmap() {
    delete pPixmap;
}

int zBitmap::Width() const {
    return pPixmap->width();
}
int zBitmap::Height() const {
    return pPixmap->height();
}
