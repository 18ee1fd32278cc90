/*
 * Builds a 256-entry table of advances by converting each code page 437 byte to its character and
 * measuring it, then derives three place widths from that table. text() and places() only add up
 * entries from the table.
 */
#include "platform/kit/glyph_widths.h"

#include <algorithm>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include "platform/win/cp437.h"

namespace kit {

GlyphWidths::GlyphWidths(const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    for (int c = 0; c < 256; ++c) {
        const QString glyph = QString::fromStdString(win::cp437ToUtf8(std::string(1, static_cast<char>(c))));
        // A byte that converts to no character gets a width of 0.
        advance_[static_cast<std::size_t>(c)] = glyph.isEmpty() ? 0.0 : metrics.horizontalAdvance(glyph.at(0));
    }
    const auto widest = [this](std::string_view candidates) {
        double most = 0;
        for (char c : candidates) most = std::max(most, of(static_cast<unsigned char>(c)));
        return most;
    };
    // A digit place must fit a digit, a minus, a star or a blank, and a group place must fit a
    // comma, a star or a blank.
    digitPlace_ = widest("0123456789-* ");
    groupPlace_ = widest(",* ");
    textPlace_ = std::max(widest("0123456789"), metrics.averageCharWidth());
}

double GlyphWidths::text(std::string_view cp437) const {
    double sum = 0;
    for (char c : cp437) sum += of(static_cast<unsigned char>(c));
    return sum;
}

double GlyphWidths::places(std::string_view places) const {
    double sum = 0;
    for (char c : places) {
        switch (c) {
            case '9': sum += digitPlace_; break;
            case ',': sum += groupPlace_; break;
            case 'x': sum += textPlace_; break;
            // Any other place character counts at least as wide as a blank.
            default: sum += std::max(of(static_cast<unsigned char>(c)), of(' ')); break;
        }
    }
    return sum;
}

}  // namespace kit
