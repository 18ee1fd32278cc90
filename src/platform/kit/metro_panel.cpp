/*
 * A child widget that holds the tiles and labels, paints the background, the title and the slide
 * strip, and slides the tiles and labels sideways with the mouse. specs_ and tiles_ are indexed in
 * the order tiles were added, and order_ lists those indexes in display order. layOut passes the
 * specs in that order to layOutMetroTiles at offset 0, then adds the current offset itself. Each
 * label keeps its unshifted corner in labels_. Wheel, thumb and background drags all go through
 * slideTo.
 */
#include "platform/kit/metro_panel.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "platform/kit/main_window.h"
#include "platform/rt/error_handler.h"

namespace kit {
namespace {

const QColor kStripColour(108, 110, 190);
const QColor kThumbColour(148, 150, 230);
constexpr int kTitleHeight = 52;
// Centres the title in a 110-pixel band: (110 - 52) / 2 is 29.
constexpr int kTitleTop = (110 - kTitleHeight) / 2;

}  // namespace

MetroPanel::MetroPanel(QWidget* window, const win::ScreenMetrics& screen, const QString& title, QColor textColour,
                       QColor paneColour)
    : QWidget(window),
      screen_(screen),
      cellsPerColumn_(metroCellsPerColumn(screen.screenHeight)),
      title_(title),
      textColour_(textColour),
      paneColour_(paneColour),
      titleFont_(QStringLiteral("Segoe UI Light")) {
    titleFont_.setPixelSize(kTitleHeight);
    titleFont_.setWeight(QFont::Normal);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The panel stays hidden until showPanel(); tiles added before then are laid out there.
    hide();
    // The panel becomes the client area only when its parent is a MainWindow.
    if (auto* main = qobject_cast<MainWindow*>(window)) main->setClient(this);
}

void MetroPanel::setBackground(const QImage& picture) {
    background_ = picture;
    stretchBackground();
    update();
}

MetroTile* MetroPanel::addButton(MetroButton button) {
    specs_.push_back({button.wide, button.group});
    auto* tile = new MetroTile(this, std::move(button));
    // The new tile's index is its position in tiles_, and it goes to the end of the display order.
    order_.push_back(static_cast<int>(tiles_.size()));
    tiles_.push_back(tile);
    if (isVisible()) layOut();
    return tile;
}

QLabel* MetroPanel::addLabel(const QRect& place, const QString& text, const QFont& font, QColor textColour) {
    auto* label = new QLabel(text, this);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, textColour);
    label->setPalette(colours);
    label->setAutoFillBackground(false);
    label->setFrameShape(QFrame::NoFrame);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label is placed at its position shifted by the current slide, and its unshifted corner
    // is kept so that later slides can start from it.
    label->setGeometry(place.translated(offset_, 0));
    labels_[label] = place.topLeft();
    label->show();
    return label;
}

void MetroPanel::removeLabel(QLabel* label) {
    // A label not added through addLabel is left untouched.
    if (labels_.erase(label) == 0) return;
    delete label;
    update();
}

void MetroPanel::showPanel() {
    layOut();
    stretchBackground();
    show();
    update();
}

std::vector<MetroTile*> MetroPanel::tilesInOrder() const {
    std::vector<MetroTile*> tiles;
    tiles.reserve(order_.size());
    for (int i : order_) tiles.push_back(tiles_[static_cast<size_t>(i)]);
    return tiles;
}

void MetroPanel::layOut() {
    std::vector<MetroTileSpec> specs;
    specs.reserve(order_.size());
    for (int i : order_) specs.push_back(specs_[static_cast<size_t>(i)]);
    const MetroLayout layout = layOutMetroTiles(specs, cellsPerColumn_, screen_.fullScreenWidth, 0, geometry_);
    range_ = layout.slidingRange;
    // A new layout can shrink the range, so the current offset is clamped back inside it.
    offset_ = clampSlide(offset_, range_);
    for (size_t k = 0; k < order_.size(); ++k) {
        // order_[k] maps display position k to a tile index, and layout.tiles[k] was computed from
        // the spec at that same position.
        MetroTile* tile = tiles_[static_cast<size_t>(order_[k])];
        tile->setGeometry(layout.tiles[k].translated(offset_, 0));
        tile->show();
    }
    for (const auto& [label, place] : labels_) label->move(place + QPoint(offset_, 0));
    update();
}

void MetroPanel::stretchBackground() {
    if (background_.isNull() || width() <= 0 || height() <= 0) {
        stretched_ = QPixmap();
        return;
    }
    stretched_ = QPixmap::fromImage(
        background_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void MetroPanel::mouseWheel(int delta) { slideTo(slideByWheel(offset_, delta, range_)); }

void MetroPanel::slideTo(int offset) {
    const int clamped = clampSlide(offset, range_);
    if (clamped == offset_) return;
    const int dx = clamped - offset_;
    offset_ = clamped;
    // Every window on the panel moves; the title and the background stay.
    for (MetroTile* tile : tiles_) tile->move(tile->pos() + QPoint(dx, 0));
    for (const auto& [label, place] : labels_) label->move(place + QPoint(offset_, 0));
    update();
}

void MetroPanel::runAction(MetroTile* tile) {
    // A tile without an action does nothing when run.
    if (!tile || !tile->button().action) return;
    // Only QuitRequested is caught here. endRun applies only when the top window is a MainWindow;
    // otherwise the quit goes no further.
    try {
        tile->button().action();
    } catch (const rt::QuitRequested& quit) {
        // Quit in an error report: the run ends; the exception must not cross
        // the event handler that delivered the click.
        if (auto* main = qobject_cast<MainWindow*>(window())) main->endRun(quit.exitCode);
    }
}

void MetroPanel::dropTile(MetroTile* tile, const QPoint& at) {
    const auto dragged = std::find(tiles_.begin(), tiles_.end(), tile);
    if (dragged == tiles_.end()) return;
    // The drop target is the first other tile whose rectangle holds the point. A drop onto no tile
    // only lays the tiles out again, which puts the dragged tile back in its place.
    for (size_t i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i] == tile || !tiles_[i]->geometry().contains(at)) continue;
        dropTileOnto(order_, specs_, static_cast<int>(dragged - tiles_.begin()), static_cast<int>(i));
        break;
    }
    layOut();
}

void MetroPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), paneColour_);
    if (!stretched_.isNull()) p.drawPixmap(0, 0, stretched_);
    p.setFont(titleFont_);
    p.setPen(textColour_);
    // The title box starts at x = geometry_.top, runs to the right edge and is twice the font's
    // height tall, on a single line.
    p.drawText(QRect(geometry_.top, kTitleTop, std::max(0, width() - geometry_.top), 2 * kTitleHeight),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title_);
    // The strip is drawn only when the tiles can slide.
    if (range_ > 0) {
        const SlideStrip s = slideStrip(width(), height(), offset_, range_);
        p.fillRect(s.strip, kStripColour);
        p.fillRect(s.thumb, kThumbColour);
    }
}

void MetroPanel::resizeEvent(QResizeEvent*) {
    stretchBackground();
    update();
}

void MetroPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const SlideStrip s = slideStrip(width(), height(), offset_, range_);
    drag_ = Drag::None;
    // A press on the thumb drags the thumb, and a press above the strip drags the background. A
    // press on the strip outside the thumb starts no drag.
    if (range_ > 0 && s.thumb.contains(at))
        drag_ = Drag::Thumb;
    else if (at.y() < s.strip.top())
        drag_ = Drag::Background;
    dragStartX_ = at.x();
    dragStartOffset_ = offset_;
}

void MetroPanel::mouseMoveEvent(QMouseEvent* event) {
    const int dx = event->position().toPoint().x() - dragStartX_;
    // A background drag follows the mouse: dragging right raises the offset towards 0.
    if (drag_ == Drag::Background) slideTo(dragStartOffset_ + dx);
    if (drag_ == Drag::Thumb) slideTo(slideByThumb(dragStartOffset_, dx, width(), range_));
}

void MetroPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) drag_ = Drag::None;
}

}  // namespace kit
