#include "platform/dbf/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dbf {

std::optional<std::string> formatNumber(double value, int width, int decimals) {
    if (!std::isfinite(value) || width <= 0 || decimals < 0) return std::nullopt;
    const bool negative = std::signbit(value);
    // Sixteen significant digits: enough to recover the decimal value the
    // caller meant (1.005 stays 1.005, not 1.00499999...), so that rounding
    // happens on decimal digits, as a person rounds.
    char sci[40];
    std::snprintf(sci, sizeof sci, "%.15e", std::fabs(value));
    std::string digits;
    digits += sci[0];
    const char* e = std::strchr(sci, 'e');
    digits.append(sci + 2, static_cast<std::size_t>(e - (sci + 2)));
    const int exponent = std::atoi(e + 1);
    if (digits.find_first_not_of('0') == std::string::npos) {
        digits.assign(1, '0');
    }

    // The value times 10^decimals, rounded, as a string of decimal digits.
    std::string scaled;
    const int keep = digits == "0" ? 0 : exponent + 1 + decimals;
    if (digits == "0" || keep < 0) {
        scaled = "0";
    } else if (keep == 0) {
        scaled.assign(1, digits[0] >= '5' ? '1' : '0');
    } else if (keep >= static_cast<int>(digits.size())) {
        scaled = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else {
        scaled = digits.substr(0, static_cast<std::size_t>(keep));
        if (digits[static_cast<std::size_t>(keep)] >= '5') {
            int i = static_cast<int>(scaled.size()) - 1;
            while (i >= 0 && scaled[static_cast<std::size_t>(i)] == '9') scaled[static_cast<std::size_t>(i--)] = '0';
            if (i < 0)
                scaled.insert(scaled.begin(), '1');
            else
                ++scaled[static_cast<std::size_t>(i)];
        }
    }
    if (scaled.size() < static_cast<std::size_t>(decimals) + 1)
        scaled.insert(0, static_cast<std::size_t>(decimals) + 1 - scaled.size(), '0');

    std::string text;
    const bool zero = scaled.find_first_not_of('0') == std::string::npos;
    if (negative && !zero) text += '-';
    const std::size_t intLength = scaled.size() - static_cast<std::size_t>(decimals);
    text.append(scaled, 0, intLength);
    if (decimals > 0) {
        text += '.';
        text.append(scaled, intLength, std::string::npos);
    }
    if (text.size() > static_cast<std::size_t>(width)) return std::nullopt;
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

double parseNumber(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\0')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    text = text.substr(begin, end - begin);
    if (text.empty() || text.find('*') != std::string_view::npos) return 0.0;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return 0.0;
    (void)ptr;  // trailing characters are ignored, as the number the text begins with
    return value;
}

}  // namespace dbf
