// SPDX-License-Identifier: GPL-3.0-or-later
// A bitmap resource (the colour-animation pictures), loaded from a PNG file
// or from PNG bytes.
#pragma once

#include <cstddef>
#include <string>

class QPixmap;

class zBitmap {
public:
    explicit zBitmap(const std::string& strPngFile);
    zBitmap(const unsigned char* pPng, size_t nLen);
    ~zBitmap();

    zBitmap(const zBitmap&) = delete;
    zBitmap& operator=(const zBitmap&) = delete;

    int bValid = 0;
    int Width() const;
    int Height() const;
    const QPixmap& Pixmap() const { return *pPixmap; }

private:
    QPixmap* pPixmap;
};
