#pragma once
// The kit's button bar: docked along the top edge of a window's client area
// and as wide as it, holding bitmap buttons of one size, left to right, each
// with its picture above its caption.
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QToolButton;

namespace kit {

struct BarButton {
    std::vector<unsigned char> picture;  // PNG bytes; none gives a button without picture
    std::string caption;                 // program text (code page 437)
    std::string tooltip;
    std::string tooltipTitle;  // the tooltip's heading; empty for none
    std::string statusText;    // for a message bar; a window without one shows it nowhere
    std::function<void()> action;
};

class ButtonBar : public QWidget {
    Q_OBJECT
public:
    ButtonBar(QWidget* window, int buttonWidth, int buttonHeight);

    // Adds a button at the right end of the bar.
    QToolButton* addButton(const BarButton& button);
    const std::vector<QToolButton*>& buttons() const { return buttons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void dock();

    int buttonWidth_;
    int buttonHeight_;
    std::vector<QToolButton*> buttons_;
};

// The tooltip's rich text: the title as a heading above the text.
QString barTooltip(const std::string& text, const std::string& title);

}  // namespace kit
