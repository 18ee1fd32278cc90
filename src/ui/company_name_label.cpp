/*
 * Puts the open company's name, read as code page 437, on the tile panel as one green bold label
 * that replaces the label shown before.
 */
#include "ui/company_name_label.h"

#include "platform/win/cp437.h"

namespace dalvo {

void CompanyNameLabel::addStartUpLabel(const std::string& name) { replace(name, 30); }

void CompanyNameLabel::addCompanyNameLabel(const std::string& name) { replace(name, 20); }

void CompanyNameLabel::replace(const std::string& name, int pixelSize) {
    // Green on the background picture, the text taken once.
    QFont font(QStringLiteral("Segoe UI Light"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    QLabel* previous = label_;
    label_ = panel_.addLabel(QRect(100, 100, 500, 40), QString::fromStdString(win::cp437ToUtf8(name)), font,
                             QColor(0, 128, 0));
    // The new label is added first; the first call has none to remove.
    if (previous) panel_.removeLabel(previous);
}

}  // namespace dalvo
