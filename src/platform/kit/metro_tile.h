#pragma once
// One tile of the tile panel: a pane of colour with a picture, a caption at a
// corner and a body text at the middle right. A click runs its action; a drag
// with the left button hands the tile to the panel to be dropped elsewhere.
#include <functional>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace kit {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

struct MetroButton {
    bool wide = false;
    int group = 1;
    QString caption;
    std::function<void()> action;
    QColor textColour = Qt::white;
    QColor paneColour;
    QImage picture;  // drawn at its own size; empty for none
    Corner captionAt = Corner::TopRight;
    Corner pictureAt = Corner::BottomLeft;
    QString body;  // ";" breaks a line; drawn at the middle right
};

class MetroPanel;

class MetroTile : public QWidget {
    Q_OBJECT
public:
    MetroTile(MetroPanel* panel, MetroButton button);

    const MetroButton& button() const { return button_; }
    // The picture as drawn: alpha-blended when it has an alpha channel, else
    // with the colour of its top-left pixel transparent.
    const QImage& drawnPicture() const { return picture_; }

    static constexpr int kMargin = 8;
    static QFont captionFont();  // 20 px, bold
    static QFont bodyFont();     // 16 px, bold

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MetroPanel* panel_;
    MetroButton button_;
    QImage picture_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressAt_;      // in the tile
    QPoint pressGlobal_;
};

}  // namespace kit
