// Icons from PNG bytes: the pixels are those Qt's own image reader gives,
// for every kind of PNG, and bytes that are no picture give no icon.
#include "platform/qt/zicon.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QColorSpace>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <string>

#include "testing/qt/test_app.h"

namespace {

// A picture with opaque, half transparent and clear pixels in many colours,
// as PNG bytes of the given format, with a colour space of its own when
// given a gamma.
QByteArray Png(QImage::Format format, float fGamma = 0) {
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 36, y * 60, (x * y * 13) & 0xFF, (x + y) % 3 * 120));
    image = image.convertToFormat(format);
    if (fGamma > 0) image.setColorSpace(QColorSpace(QColorSpace::Primaries::SRgb, fGamma));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QImage Pixels(const zIcon& icon) {
    return icon.Icon().pixmap(QSize(7, 5)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(zIcon, PngBytesGiveThePixelsOfQtsReader) {
    TestApp();
    const struct {
        const char* szKind;
        QImage::Format format;
        float fGamma = 0;
    } aCases[] = {
        {"RGBA", QImage::Format_ARGB32},         {"RGB", QImage::Format_RGB32},
        {"grey", QImage::Format_Grayscale8},     {"16-bit RGBA", QImage::Format_RGBA64},
        {"palette", QImage::Format_Indexed8},    {"gamma 1.8", QImage::Format_ARGB32, 1.8f},
        {"linear", QImage::Format_ARGB32, 1.0f},
    };
    for (const auto& c : aCases) {
        const QByteArray png = Png(c.format, c.fGamma);
        zIcon icon(reinterpret_cast<const unsigned char*>(png.constData()), size_t(png.size()));
        ASSERT_EQ(icon.bValid, 1) << c.szKind;
        QPixmap expected;
        ASSERT_TRUE(expected.loadFromData(png, "PNG")) << c.szKind;
        const QImage want =
            QIcon(expected).pixmap(QSize(7, 5)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(Pixels(icon), want) << c.szKind;
    }
}

TEST(zIcon, BytesThatAreNoPictureGiveNoIcon) {
    TestApp();
    const QByteArray png = Png(QImage::Format_ARGB32);
    const std::string aCases[] = {
        "", "no picture at all",
        png.left(png.size() / 2).toStdString(),  // cut off in the image data
        png.left(8).toStdString(),               // the signature alone
    };
    for (const std::string& str : aCases) {
        zIcon icon(reinterpret_cast<const unsigned char*>(str.data()), str.size());
        EXPECT_EQ(icon.bValid, 0) << str.size();
        EXPECT_TRUE(icon.Icon().isNull()) << str.size();
    }
    zIcon none(nullptr, 0);
    EXPECT_EQ(none.bValid, 0);
}

}  // namespace
