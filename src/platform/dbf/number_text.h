#pragma once
// Numbers as N and F fields hold them: ASCII text right-aligned in the field,
// a fixed count of decimals, '.' as the decimal point whatever the locale.
#include <optional>
#include <string>
#include <string_view>

namespace dbf {

// The value rounded half away from zero to `decimals` (the run-time's decimal
// rounding) and right-aligned in `width`; nullopt when the text is wider than
// the field (or not a number).
std::optional<std::string> formatNumber(double value, int width, int decimals);

// Tolerant reading: blanks around the text, any position of the point; blank
// text, '*' (overflow or no value) and anything unreadable give 0.
double parseNumber(std::string_view text);

}  // namespace dbf
