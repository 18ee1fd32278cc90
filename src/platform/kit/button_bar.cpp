/*
 * Lays out a strip of equally sized tool buttons across the top of a parent window and paints its
 * background. The bar filters its window's resize and show events and re-docks itself to the
 * window's full width, one button high plus the border line. addButton places each new button one
 * button width right of the last, loads its optional PNG picture, and connects its action to
 * clicks.
 */
#include "platform/kit/button_bar.h"

#include <QEvent>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "platform/win/cp437.h"

namespace kit {
namespace {

constexpr int kBorder = 1;  // the line under the buttons

QString toQt(const std::string& text) { return QString::fromStdString(win::cp437ToUtf8(text)); }

}  // namespace

// Both parts are HTML-escaped. With a title, the text becomes a paragraph with a bold heading
// carrying an information sign, and pre white-space keeps the text's blanks and line breaks.
QString barTooltip(const std::string& text, const std::string& title) {
    if (title.empty()) return toQt(text).toHtmlEscaped();
    return QStringLiteral("<p style='white-space:pre'><b>&#x2139;&nbsp;%1</b><br>%2</p>")
        .arg(toQt(title).toHtmlEscaped(), toQt(text).toHtmlEscaped());
}

ButtonBar::ButtonBar(QWidget* window, int buttonWidth, int buttonHeight)
    : QWidget(window), buttonWidth_(buttonWidth), buttonHeight_(buttonHeight) {
    setAutoFillBackground(false);
    // The filter must be installed before the bar can follow its window's later resizes.
    window->installEventFilter(this);
    dock();
}

void ButtonBar::dock() {
    if (QWidget* window = parentWidget()) setGeometry(0, 0, window->width(), buttonHeight_ + kBorder);
}

bool ButtonBar::eventFilter(QObject* watched, QEvent* event) {
    // The base result is returned, so the window still receives its resize and show events.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) dock();
    return QWidget::eventFilter(watched, event);
}

QToolButton* ButtonBar::addButton(const BarButton& entry) {
    auto* button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(toQt(entry.caption));
    button->setToolTip(barTooltip(entry.tooltip, entry.tooltipTitle));
    button->setStatusTip(toQt(entry.statusText));
    QPixmap picture;
    if (!entry.picture.empty() &&
        picture.loadFromData(entry.picture.data(), static_cast<unsigned>(entry.picture.size()), "PNG")) {
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
    }
    // With a button width of 60, the third button added starts at x = 120.
    button->setGeometry(static_cast<int>(buttons_.size()) * buttonWidth_, 0, buttonWidth_, buttonHeight_);
    // The action is copied into the slot, and the bar as context ends the connection when the bar
    // is destroyed.
    if (entry.action) connect(button, &QToolButton::clicked, this, [action = entry.action] { action(); });
    button->show();
    buttons_.push_back(button);
    return button;
}

void ButtonBar::paintEvent(QPaintEvent*) {
    // The bar's soft gradient, light at the top, with a line under it.
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(250, 251, 253));
    gradient.setColorAt(1.0, QColor(213, 222, 234));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(160, 170, 185));
    // The bottom pixel row is the kBorder line that dock leaves below the buttons.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace kit
