/*
 * Draws and drives one tile of the panel. The constructor keys the button's picture once, so
 * paintEvent only has to place it. paintEvent fills the pane, then draws the picture, the caption
 * and the body inside a kMargin inset. Mouse handling runs on pressed_ and dragging_: a left press
 * arms it, a move past the platform's drag distance turns it into a drag that moves the tile by
 * hand, and the release goes either to the panel's dropTile or, when no drag began and the pointer
 * is still over the tile, to runAction.
 */
#include "platform/kit/metro_tile.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "platform/kit/metro_panel.h"

namespace kit {
namespace {

// A null picture, or one with an alpha channel, comes back unchanged. Otherwise the top-left
// pixel's colour becomes the key and every pixel of that colour is set to 0, which is fully
// transparent. Both sides of the comparison are ORed with the alpha byte, so alpha never stops a
// match.
QImage withTransparency(const QImage& picture) {
    if (picture.isNull() || picture.hasAlphaChannel()) return picture;
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyed.pixel(0, 0) | 0xff000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] | 0xff000000u) == key) line[x] = 0;
    }
    return keyed;
}

// Right and bottom corners line the picture's far edge up with the inside rectangle's far edge;
// QRect::right() is left + width - 1, hence the +1. Example: inside left 8, width 100 gives right
// 107, and a 32-wide picture lands at x = 107 + 1 - 32 = 76, ending at 107.
QPoint cornerOf(const QRect& inside, QSize size, Corner corner) {
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    return {right ? inside.right() + 1 - size.width() : inside.left(),
            bottom ? inside.bottom() + 1 - size.height() : inside.top()};
}

Qt::Alignment alignmentOf(Corner corner) {
    switch (corner) {
    case Corner::TopLeft: return Qt::AlignLeft | Qt::AlignTop;
    case Corner::TopRight: return Qt::AlignRight | Qt::AlignTop;
    case Corner::BottomLeft: return Qt::AlignLeft | Qt::AlignBottom;
    // BottomRight falls through to the return below.
    case Corner::BottomRight: break;
    }
    return Qt::AlignRight | Qt::AlignBottom;
}

QFont tileFont(int pixels) {
    QFont font(QStringLiteral("Segoe UI Light"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

}  // namespace

QFont MetroTile::captionFont() { return tileFont(20); }
QFont MetroTile::bodyFont() { return tileFont(16); }

MetroTile::MetroTile(MetroPanel* panel, MetroButton button)
    : QWidget(panel), panel_(panel), button_(std::move(button)), picture_(withTransparency(button_.picture)) {
    // paintEvent's first fill covers the whole rectangle, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MetroTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), button_.paneColour);
    const QRect inside = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The picture is drawn first and at its own size, so the caption and the body text are drawn
    // over it.
    if (!picture_.isNull()) p.drawImage(cornerOf(inside, picture_.size(), button_.pictureAt), picture_);
    p.setPen(button_.textColour);
    if (!button_.caption.isEmpty()) {
        p.setFont(captionFont());
        p.drawText(inside, alignmentOf(button_.captionAt) | Qt::TextSingleLine, button_.caption);
    }
    if (!button_.body.isEmpty()) {
        p.setFont(bodyFont());
        QString lines = button_.body;
        // Example: the body "Open;12" draws as two right-aligned lines.
        lines.replace(QLatin1Char(';'), QLatin1Char('\n'));
        p.drawText(inside, Qt::AlignRight | Qt::AlignVCenter, lines);
    }
}

void MetroTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;  // a right-click does nothing
    pressed_ = true;
    dragging_ = false;
    // pressAt_ is the grab point inside the tile, which keeps the tile under the pointer during a
    // drag. pressGlobal_ is in screen coordinates, which stay fixed while the tile itself moves.
    pressAt_ = event->position().toPoint();
    pressGlobal_ = event->globalPosition().toPoint();
}

void MetroTile::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    const QPoint global = event->globalPosition().toPoint();
    // Until the Manhattan distance from the press reaches startDragDistance, a small wobble still
    // counts as a click. raise() lifts the dragged tile above its siblings.
    if (!dragging_ && (global - pressGlobal_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        raise();
    }
    // The pointer in panel coordinates minus the grab point gives the tile's new top-left.
    if (dragging_) move(panel_->mapFromGlobal(global) - pressAt_);
}

void MetroTile::mouseReleaseEvent(QMouseEvent* event) {
    // Releases of other buttons, and releases with no press on this tile, are ignored.
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        panel_->dropTile(this, panel_->mapFromGlobal(event->globalPosition().toPoint()));
        return;
    }
    // Releasing outside the tile cancels the click.
    if (rect().contains(event->position().toPoint())) panel_->runAction(this);
}

}  // namespace kit
