#pragma once
// A picture on a window at its own size (at most `limit`), not stretched, with
// no border. A left click on it runs the click handler. Without a picture it
// has no size and takes no click.
#include <functional>

#include <QImage>
#include <QWidget>

namespace kit {

class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(const QImage& picture, const QPoint& at, const QSize& limit, QWidget* parent);
    void setClickHandler(std::function<void()> handler) { click_ = std::move(handler); }
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool pressed_ = false;
    std::function<void()> click_;
};

}  // namespace kit
