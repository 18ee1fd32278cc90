/*
 * Draws the picture unscaled from its top-left corner. A left press followed by a left release
 * inside the view calls the click handler once.
 */
#include "platform/kit/image_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace kit {

ImageView::ImageView(const QImage& picture, const QPoint& at, const QSize& limit, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    setGeometry(QRect(at, picture_.isNull() ? QSize(0, 0) : picture_.size().boundedTo(limit)));
}

void ImageView::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), picture_);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the view, or one after a press of another button, is not a click.
    const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (clicked && click_) click_();
}

}  // namespace kit
