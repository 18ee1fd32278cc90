#pragma once
// The advance of every character of code page 437 in one font on one paint
// device, so that the width of a program text is a sum of look-ups: laying
// each text out through the font costs microseconds, too much for every cell
// of a long table. Kerning is left out, so a sum can differ from the laid-out
// width by a fraction of a pixel.
#include <array>
#include <string_view>

class QFont;
class QPaintDevice;

namespace kit {

class GlyphWidths {
public:
    // On the screen when `device` is null.
    explicit GlyphWidths(const QFont& font, const QPaintDevice* device = nullptr);

    double of(unsigned char c) const { return advance_[c]; }
    double text(std::string_view cp437) const;

    // The width of the widest text the places can hold (see transformPlaces).
    // No font bounds a stored text short of its widest letter, so a place
    // of one counts as wide as a digit or the font's average character,
    // whichever is wider: a text as long as its field shows whole unless it
    // is mostly capitals.
    double places(std::string_view places) const;

private:
    std::array<double, 256> advance_{};
    double digitPlace_ = 0;
    double groupPlace_ = 0;
    double textPlace_ = 0;
};

}  // namespace kit
