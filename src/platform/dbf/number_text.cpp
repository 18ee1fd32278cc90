/*
 * Converts between doubles and the ASCII text of N and F fields: formatNumber rounds through the
 * run-time's decimal text and right-aligns it, and parseNumber reads field bytes, giving 0 where
 * it cannot.
 */
#include "platform/dbf/number_text.h"

#include <charconv>
#include <cmath>

#include "platform/rt/decimal_rounding.h"

namespace dbf {

std::optional<std::string> formatNumber(double value, int width, int decimals) {
    if (!std::isfinite(value) || width <= 0 || decimals < 0) return std::nullopt;
    const std::string text = rt::roundedDecimalText(value, decimals);
    // 1234.5 with width 6 and 2 decimals is "1234.50", 7 characters, so it fails.
    if (text.size() > static_cast<std::size_t>(width)) return std::nullopt;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

double parseNumber(std::string_view text) {
    // Blanks and NUL bytes are stripped from both ends first.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\0')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    text = text.substr(begin, end - begin);
    if (text.empty() || text.find('*') != std::string_view::npos) return 0.0;
    // from_chars rejects a leading '+', so it is removed first.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return 0.0;
    (void)ptr;  // trailing characters are ignored, as the number the text begins with
    return value;
}

}  // namespace dbf
