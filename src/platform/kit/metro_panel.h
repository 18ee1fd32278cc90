#pragma once
// The tile panel: the main window's whole client area, a title and a
// background picture painted by the panel itself, tiles laid out in groups
// (metro_layout.h) and other windows (labels) that slide sideways with the
// tiles by the wheel, by dragging the background or by the strip's thumb.
#include <map>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "platform/kit/metro_layout.h"
#include "platform/kit/metro_tile.h"
#include "platform/win/screen_metrics.h"

namespace kit {

class MetroPanel : public QWidget {
    Q_OBJECT
public:
    // The cells per column are fixed here from the screen's height. The panel
    // stays hidden until showPanel().
    MetroPanel(QWidget* window, const win::ScreenMetrics& screen, const QString& title, QColor textColour,
               QColor paneColour);

    // Settings.
    void setDesignMode(bool on) { designMode_ = on; }
    void setMetroTop(int top) { geometry_.top = top; }
    void setMetroMargin(int margin) { geometry_.margin = margin; }
    void setButtonSize(int size) { geometry_.buttonSize = size; }
    void setSliderTop(int top) { sliderTop_ = top; }
    // The background picture, stretched to the panel's size.
    void setBackground(const QImage& picture);

    MetroTile* addButton(MetroButton button);
    // A label on the panel, at its place before any sliding; it slides with
    // the tiles. Transparent, left-aligned, no border.
    QLabel* addLabel(const QRect& place, const QString& text, const QFont& font, QColor textColour);
    // Takes a label of addLabel off the panel and deletes it.
    void removeLabel(QLabel* label);

    // Lays the tiles out, stretches the background and shows the panel.
    void showPanel();

    // A wheel turn of `delta` (120 a notch); positive is away from the user.
    void mouseWheel(int delta);
    void slideTo(int offset);

    // Runs a tile's action to its end. Quit chosen in an error report inside
    // it ends the main window's run with the exit code.
    void runAction(MetroTile* tile);
    // A dragged tile released at `at` (panel coordinates).
    void dropTile(MetroTile* tile, const QPoint& at);

    int cellsPerColumn() const { return cellsPerColumn_; }
    int slideOffset() const { return offset_; }
    int slidingRange() const { return range_; }
    const QFont& titleFont() const { return titleFont_; }
    const QString& title() const { return title_; }
    QColor textColour() const { return textColour_; }
    QColor paneColour() const { return paneColour_; }
    bool designMode() const { return designMode_; }
    int sliderTop() const { return sliderTop_; }
    const MetroGeometry& metroGeometry() const { return geometry_; }
    const QImage& background() const { return background_; }
    std::vector<MetroTile*> tilesInOrder() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut();
    void stretchBackground();

    enum class Drag { None, Background, Thumb };

    win::ScreenMetrics screen_;
    int cellsPerColumn_;
    QString title_;
    QColor textColour_;
    QColor paneColour_;
    QFont titleFont_;
    bool designMode_ = false;
    int sliderTop_ = 0;
    MetroGeometry geometry_;
    QImage background_;
    QPixmap stretched_;

    std::vector<MetroTile*> tiles_;  // in the order they were added
    std::vector<MetroTileSpec> specs_;
    std::vector<int> order_;          // indexes into tiles_, in the panel's order
    std::map<QLabel*, QPoint> labels_;  // place before sliding

    int offset_ = 0;
    int range_ = 0;
    Drag drag_ = Drag::None;
    int dragStartX_ = 0;
    int dragStartOffset_ = 0;
};

}  // namespace kit
