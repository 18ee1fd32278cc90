// The pictures of the demo folder, drawn here: the panel's background
// lego.png, the chooser's picture back.png and the white tile glyphs.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <functional>
#include <stdexcept>

#include "demo_folder.h"

namespace demo {

namespace {

// Throws as soon as QImage::save fails, so writePictures stops at the first file it cannot write.
void save(const QImage& image, const std::filesystem::path& file, const char* format) {
    if (!image.save(QString::fromStdString(file.string()), format))
        throw std::runtime_error("cannot write the picture " + file.string());
}

// Background: soft diagonal gradient with a few square building blocks.
QImage background() {
    // Drawn at 1366 by 768 with no alpha channel, so the gradient covers every pixel.
    QImage image(1366, 768, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, image.width(), image.height());
    g.setColorAt(0, QColor(236, 240, 244));
    g.setColorAt(1, QColor(200, 212, 224));
    p.fillRect(image.rect(), g);
    // Each colour has an alpha of 50 or 60, so the blocks tint the gradient instead of hiding it.
    const QColor blocks[] = {QColor(57, 181, 74, 60), QColor(0, 113, 188, 60), QColor(247, 147, 30, 60), QColor(237, 28, 36, 50)};
    for (int i = 0; i < 24; ++i) {
        // Sides run from 40 to 129 pixels; for i = 3 the side is 40 + 111 % 90 = 61.
        const int size = 40 + (i * 37) % 90;
        // x wraps across the width: for i = 10 it is 2110 % 1366 = 744.
        const int x = (i * 211) % image.width();
        // Blocks lie in the lower part, with y from 420 to 739; those that pass the edges are
        // clipped by the image.
        const int y = 420 + (i * 97) % 320;
        p.setBrush(blocks[i % 4]);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(x, y, size, size, 8, 8);
    }
    return image;
}

// Chooser picture: the button the user clicks to open the highlighted company.
QImage chooserPicture() {
    // ARGB32 filled with transparency, so only the rounded button is opaque and the PNG keeps its
    // see-through corners.
    QImage image(220, 72, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 113, 188));
    p.setPen(Qt::NoPen);
    // Inset by 2 pixels on each side so that the antialiased edge of the rounded rectangle stays
    // inside the image.
    p.drawRoundedRect(image.rect().adjusted(2, 2, -2, -2), 12, 12);
    p.setPen(Qt::white);
    QFont f("Sans", 20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, "Abrir");
    return image;
}

using Glyph = std::function<void(QPainter&)>;

// A glyph on a 64x64 square of the colour of the tile that shows it (a
// bitmap holds no transparency): white, dark on the light yellow tiles.
QImage tileGlyph(const Glyph& draw, QColor tile) {
    // RGB32 has no alpha, so the square is first filled with the tile's colour and the glyph is
    // drawn over it.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(tile);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = tile.lightness() > 160 ? QColor(64, 64, 64) : QColor(Qt::white);
    p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return image;
}

// Each glyph draws in the 64 by 64 square with the 4-pixel round pen that tileGlyph sets up, and
// with no fill.
void building(QPainter& p) {
    p.drawRect(14, 12, 24, 44);
    p.drawRect(38, 28, 14, 28);
    // Window dots in two columns at y = 18, 28, 38 and 48.
    for (int y = 18; y < 50; y += 10) {
        p.drawPoint(21, y);
        p.drawPoint(31, y);
    }
}
void globe(QPainter& p) {
    p.drawEllipse(QPointF(32, 32), 22, 22);
    p.drawEllipse(QPointF(32, 32), 10, 22);
    p.drawLine(10, 32, 54, 32);
}
void closeMark(QPainter& p) {
    p.drawLine(18, 18, 46, 46);
    p.drawLine(46, 18, 18, 46);
}
void sheet(QPainter& p) {
    p.drawRect(12, 10, 40, 44);
    // Row lines at y = 21, 32 and 43 inside a frame whose top edge is at 10 and bottom edge at 54.
    for (int y = 21; y < 54; y += 11) p.drawLine(12, y, 52, y);
    p.drawLine(26, 10, 26, 54);
}
void arrows(QPainter& p) {
    p.drawLine(12, 24, 48, 24);
    p.drawLine(40, 16, 48, 24);
    p.drawLine(40, 32, 48, 24);
    p.drawLine(52, 42, 16, 42);
    p.drawLine(24, 34, 16, 42);
    p.drawLine(24, 50, 16, 42);
}
void magnifier(QPainter& p) {
    p.drawEllipse(QPointF(27, 27), 14, 14);
    p.drawLine(37, 37, 52, 52);
}
// Two curved pages that meet at a spine along x = 32.
void book(QPainter& p) {
    QPainterPath path;
    path.moveTo(32, 18);
    path.cubicTo(24, 12, 14, 12, 8, 14);
    path.lineTo(8, 50);
    path.cubicTo(14, 48, 24, 48, 32, 54);
    path.cubicTo(40, 48, 50, 48, 56, 50);
    path.lineTo(56, 14);
    path.cubicTo(50, 12, 40, 12, 32, 18);
    p.drawPath(path);
    p.drawLine(32, 18, 32, 54);
}

struct TilePicture {
    const char* file;
    void (*draw)(QPainter&);
    QColor tile;
};

// Each entry gives a bitmap's file name, its drawing and its tile colour; writePictures and
// pictureFiles both walk this table in order.
const TilePicture tilePictures[] = {
    {"empresa.bmp", building, QColor(57, 181, 74)},   {"web.bmp", globe, QColor(0, 113, 188)},
    {"cerrar.bmp", closeMark, QColor(247, 147, 30)},  {"plan.bmp", sheet, QColor(252, 238, 33)},
    {"reemplazar.bmp", arrows, QColor(237, 28, 36)},  {"revisar.bmp", magnifier, QColor(0, 169, 157)},
    {"guia.bmp", book, QColor(128, 0, 128)},
};

}  // namespace

// Built once on first use: the two PNG names and then the tile bitmaps in table order, the same
// files writePictures writes.
const std::vector<std::string>& pictureFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names = {"lego.png", "back.png"};
        for (const auto& t : tilePictures) names.push_back(t.file);
        return names;
    }();
    return files;
}

void writePictures(const std::filesystem::path& folder) {
    save(background(), folder / "lego.png", "PNG");
    save(chooserPicture(), folder / "back.png", "PNG");
    // The tiles are saved as BMP, while the background and the chooser picture are saved as PNG.
    for (const auto& t : tilePictures) save(tileGlyph(t.draw, t.tile), folder / t.file, "BMP");
}

}  // namespace demo
