/*
 * Checks the optional decoder loaded from a shared library against Qt's own PNG reader, and the
 * picture loader that uses it. PNG files go through that decoder, while bitmaps are read without
 * it. With the library absent, every PNG load gives a null image and one alert. Missing files give
 * a null image without an alert. sample builds the test picture and expectSamePixels compares two
 * pictures pixel by pixel.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <fstream>

#include "platform/kit/free_image.h"
#include "platform/kit/pictures.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using testing_support::FakePort;
using testing_support::TempDir;

// A picture with every alpha level and colour changing across it, so that a
// line read upside down or a channel swapped shows.
QImage sample(bool alpha) {
    // Alpha is (x * 255) / 36, so column 0 is fully transparent and column 36 is fully opaque. The
    // pixel checks in the last test rely on that. No channel passes 255: red reaches 252, green
    // 242, blue 174.
    QImage image(37, 23, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 11, (x + y) * 3, alpha ? (x * 255) / 36 : 255));
    return image;
}

void expectSamePixels(const QImage& got, const QImage& want) {
    // Sizes are compared first so pixel() is never read outside either image. ASSERT inside a void
    // helper returns at the first mismatch and does not flood the output.
    ASSERT_EQ(got.size(), want.size());
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << x << "," << y;
}

TEST(FreeImage, DecodesPngWithAndWithoutAlphaAsQtsOwnReaderDoes) {
    TempDir dir;
    for (bool alpha : {true, false}) {
        const auto file = dir / (alpha ? "alpha.png" : "plain.png");
        ASSERT_TRUE(sample(alpha).save(QString::fromStdString(file.string()), "PNG"));
        // Reading back the same file gives both decoders identical bytes. Converting both results
        // to ARGB32 before comparing removes any difference in the formats each reader chose.
        const QImage reference(QString::fromStdString(file.string()));  // Qt's PNG reader

        kit::FreeImage freeImage;
        ASSERT_TRUE(freeImage.available()) << "libfreeimage3 is installed by scripts/setup-machine";
        const auto decoded = freeImage.load(file);
        ASSERT_TRUE(decoded.has_value());
        // The decoded image keeps an alpha channel only when the saved file had one.
        EXPECT_EQ(decoded->hasAlphaChannel(), alpha);
        expectSamePixels(decoded->convertToFormat(QImage::Format_ARGB32),
                         reference.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(FreeImage, AFileThatIsNoPictureDecodesToNothing) {
    TempDir dir;
    const auto file = dir / "broken.png";
    { std::ofstream(file) << "not a picture"; }
    kit::FreeImage freeImage;
    EXPECT_FALSE(freeImage.load(file).has_value());
    // A path that does not exist also decodes to nothing rather than failing.
    EXPECT_FALSE(freeImage.load(dir / "missing.png").has_value());
}

TEST(Pictures, WithoutFreeImageEachPngSaysSoAndStaysEmpty) {
    TempDir dir;
    ASSERT_TRUE(sample(true).save(QString::fromStdString((dir / "lego.png").string()), "PNG"));
    ASSERT_TRUE(sample(false).save(QString::fromStdString((dir / "tile.bmp").string()), "BMP"));
    FakePort port;
    // The library name cannot be found, so this decoder is unavailable.
    kit::FreeImage missing("libfreeimage-that-is-not-there.so.3");
    kit::Pictures pictures(port, missing);

    EXPECT_TRUE(pictures.load(dir / "lego.png").isNull());
    EXPECT_TRUE(pictures.load(dir / "lego.png").isNull());
    // Loading the same PNG twice alerts twice; nothing suppresses a repeated message.
    ASSERT_EQ(port.alerts.size(), 2u);  // one message at each picture
    for (const auto& alert : port.alerts) {
        EXPECT_EQ(alert.text, "Cannot load FreeImage.dll");
        EXPECT_EQ(alert.title, "Alert");
    }
    // Bitmaps do not need it; a missing file says nothing.
    EXPECT_EQ(pictures.load(dir / "tile.bmp").size(), QSize(37, 23));
    // back.png was never written in this test, so the call hits the missing-file path, which adds
    // no alert.
    EXPECT_TRUE(pictures.load(dir / "back.png").isNull());
    EXPECT_EQ(port.alerts.size(), 2u);
}

TEST(Pictures, PngThroughFreeImageAndMissingFilesQuietly) {
    TempDir dir;
    ASSERT_TRUE(sample(true).save(QString::fromStdString((dir / "back.png").string()), "PNG"));
    FakePort port;
    kit::FreeImage freeImage;
    kit::Pictures pictures(port, freeImage);
    const QImage back = pictures.load(dir / "back.png");
    EXPECT_EQ(back.size(), QSize(37, 23));
    // From sample's alpha formula, the right column is opaque and the left column transparent.
    EXPECT_EQ(qAlpha(back.pixel(36, 0)), 255);
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 0);
    // Neither file exists, and with the decoder present no alert is raised for either.
    EXPECT_TRUE(pictures.load(dir / "lego.png").isNull());
    EXPECT_TRUE(pictures.load(dir / "empresa.bmp").isNull());
    EXPECT_TRUE(port.alerts.empty());
}

}  // namespace
