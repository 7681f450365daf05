// Icons from PNG files or bytes, and the style's standard icons.
#include "platform/qt/zicon.h"

#include <png.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <cstdint>
#include <string_view>

namespace {

// Whether PNG bytes name a colour space of their own (a gAMA, cHRM or iCCP
// chunk before the image data), or end before it: libpng's simple reader
// turns such pixels to sRGB, where Qt's reader keeps them as stored.
bool OwnColourSpace(const unsigned char* p, size_t nLen) {
    size_t i = 8;  // after the signature
    while (nLen >= 8 && i <= nLen - 8) {
        const uint32_t nChunk = uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 |
                                uint32_t(p[i + 2]) << 8 | uint32_t(p[i + 3]);
        const std::string_view sType(reinterpret_cast<const char*>(p + i + 4), 4);
        if (sType == "IDAT") return false;
        if (sType == "gAMA" || sType == "cHRM" || sType == "iCCP") return true;
        if (nChunk > nLen - i - 8) break;
        i += 12 + size_t(nChunk);  // length, type, data and CRC
    }
    return true;
}

// PNG bytes decoded by libpng: Qt's image reader first looks through its
// image format plugins, which takes longer than decoding the window's icon
// while the window starts. Pictures of more than a million pixels or with a
// colour space of their own, and bytes libpng does not take, give a null
// image (Qt's reader decides then).
QImage PngImage(const unsigned char* pPng, size_t nLen) {
    if (OwnColourSpace(pPng, nLen)) return QImage();
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, pPng, nLen)) return QImage();
    QImage image;
    // 16-bit pictures libpng takes as linear light and turns to sRGB, where
    // Qt only drops the low bytes: those stay with Qt's reader.
    if ((png.format & PNG_FORMAT_FLAG_LINEAR) == 0 && png.width > 0 && png.height > 0 &&
        uint64_t(png.width) * png.height <= 1024 * 1024) {
        // QImage::Format_ARGB32 holds each pixel as one 32-bit 0xAARRGGBB.
        png.format =
            QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
        image = QImage(int(png.width), int(png.height), QImage::Format_ARGB32);
        if (!image.isNull() && !png_image_finish_read(&png, nullptr, image.bits(),
                                                      png_int_32(image.bytesPerLine()), nullptr))
            image = QImage();
    }
    png_image_free(&png);
    return image;
}

}  // namespace

zIcon::zIcon() : pIcon(new QIcon) {}

zIcon::zIcon(const std::string& strPngFile) : pIcon(new QIcon) {
    QPixmap pm;
    if (pm.load(QString::fromLocal8Bit(strPngFile.c_str()), "PNG")) {
        *pIcon = QIcon(pm);
        bValid = 1;
    }
}

zIcon::zIcon(const unsigned char* pPng, size_t nLen) : pIcon(new QIcon) {
    const QImage image = pPng != nullptr ? PngImage(pPng, nLen) : QImage();
    QPixmap pm;
    if (!image.isNull()) pm = QPixmap::fromImage(image);
    if (!pm.isNull() || pm.loadFromData(pPng, uint(nLen), "PNG")) {
        *pIcon = QIcon(pm);
        bValid = 1;
    }
}

zIcon::~zIcon() {
    delete pIcon;
}

zIcon* zIcon::Exclamation() {
    static zIcon* p = [] {
        auto* pNew = new zIcon();
        if (qApp) *pNew->pIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        pNew->bValid = pNew->pIcon->isNull() ? 0 : 1;
        return pNew;
    }();
    return p;
}

zIcon* zIcon::Information() {
    static zIcon* p = [] {
        auto* pNew = new zIcon();
        if (qApp)
            *pNew->pIcon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        pNew->bValid = pNew->pIcon->isNull() ? 0 : 1;
        return pNew;
    }();
    return p;
}
