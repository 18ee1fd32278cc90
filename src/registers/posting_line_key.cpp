#include "registers/posting_line_key.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace dalvo {
namespace {

// Byte by byte over the length of the shorter text; a text that is the start
// of the other sorts before it.
bool sortsBefore(std::string_view value, std::string_view reference) {
    const std::size_t n = std::min(value.size(), reference.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(value[i]);
        const auto b = static_cast<unsigned char>(reference[i]);
        if (a != b) return a < b;
    }
    return value.size() < reference.size();
}

// A number at the start of `text`: blanks skipped, an optional sign, digits
// with at most one decimal point; reading stops at any other character. The
// count of decimals read is kept so the sum is written back with them.
struct ReadNumber {
    bool negative = false;
    std::uint64_t units = 0;  // the digits read, decimal point removed
    int decimals = 0;
};

ReadNumber readNumber(std::string_view text) {
    ReadNumber n;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        n.negative = text[i] == '-';
        ++i;
    }
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            n.units = n.units * 10 + static_cast<std::uint64_t>(c - '0');
            if (point) ++n.decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return n;
}

std::string valueText(const ado::Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%.0f", v);
                return buffer;
            } else {
                return {};
            }
        },
        value);
}

}  // namespace

std::optional<std::string> nextLineCounter(const ado::Value& highest) {
    if (ado::isMissing(highest)) return std::string(kFirstCounter);
    const std::string value = valueText(highest);
    if (sortsBefore(value, kFirstCounter)) return std::string(kFirstCounter);

    const std::string_view last =
        std::string_view(value).substr(value.size() > 8 ? value.size() - 8 : 0);
    ReadNumber n = readNumber(last);
    // Eight characters hold at most eight digits, so the sum fits.
    std::uint64_t one = 1;
    for (int d = 0; d < n.decimals; ++d) one *= 10;
    std::int64_t units = static_cast<std::int64_t>(n.units) * (n.negative ? -1 : 1);
    units += static_cast<std::int64_t>(one);

    std::string text;
    if (units < 0) text += '-';
    std::string digits = std::to_string(units < 0 ? -units : units);
    if (n.decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(n.decimals))
            digits.insert(0, static_cast<std::size_t>(n.decimals) - digits.size() + 1, '0');
        digits.insert(digits.size() - static_cast<std::size_t>(n.decimals), 1, '.');
    }
    text += digits;

    // The counter runs up to 99999999; a whole number past it would be cut
    // back to a key that exists.
    if (n.decimals == 0 && units > 99999999) return std::nullopt;
    if (text.size() < 8) text.append(8 - text.size(), '0');
    return text.substr(0, 8);
}

}  // namespace dalvo
