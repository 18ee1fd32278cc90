#include "platform/rt/decimal_rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace rt {
namespace {

// How far, in units of the last binary place, a result of arithmetic may lie
// from the decimal it stands for: a product or a quotient of two numbers that
// each hold their decimal to half a unit lands within three.
constexpr double kArithmeticUnits = 4;

// Significant digits of a magnitude and the power of ten of the first one:
// 2.675 is "2675" and 0, 0.0125 is "125" and -2; zero is "0".
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// Reads the scientific text to_chars writes: "d.ddde+x" or "de-x".
Decimal decimalOfText(const char* begin, const char* end) {
    Decimal d;
    const char* e = std::find(begin, end, 'e');
    for (const char* p = begin; p < e; ++p)
        if (*p != '.') d.digits += *p;
    d.exponent = std::atoi(std::string(e + 1, end).c_str());
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The decimal a magnitude stands for (the header says which).
Decimal decimalOf(double magnitude) {
    char shortest[32];
    const auto shortestEnd =
        std::to_chars(shortest, shortest + sizeof shortest, magnitude, std::chars_format::scientific).ptr;
    Decimal decimal = decimalOfText(shortest, shortestEnd);
    if (decimal.digits.size() < 16) return decimal;

    char fifteen[32];
    const auto fifteenEnd =
        std::to_chars(fifteen, fifteen + sizeof fifteen, magnitude, std::chars_format::scientific, 14).ptr;
    double near = 0;
    if (std::from_chars(fifteen, fifteenEnd, near).ec != std::errc()) return decimal;
    const double unit = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    if (std::isfinite(unit) && std::fabs(near - magnitude) <= kArithmeticUnits * unit)
        return decimalOfText(fifteen, fifteenEnd);
    return decimal;
}

}  // namespace

std::string roundedDecimalText(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) value = 0;
    const Decimal d = decimalOf(std::fabs(value));
    const auto places = static_cast<std::size_t>(decimals);

    // The digits of |value| x 10^decimals, rounded to a whole number: the
    // first `keep` digits (zeros past the last one), the next one decides.
    const long long keep = d.exponent + 1LL + decimals;
    std::string scaled;
    if (value != 0 && keep >= 0) {
        const auto kept = static_cast<std::size_t>(keep);
        scaled.assign(d.digits, 0, std::min(kept, d.digits.size()));
        scaled.append(kept - scaled.size(), '0');
        if (kept < d.digits.size() && d.digits[kept] >= '5') {
            auto i = scaled.size();
            while (i > 0 && scaled[i - 1] == '9') scaled[--i] = '0';
            if (i > 0)
                ++scaled[i - 1];
            else
                scaled.insert(scaled.begin(), '1');
        }
    }
    if (scaled.empty()) scaled = "0";
    if (scaled.size() <= places) scaled.insert(0, places + 1 - scaled.size(), '0');

    const bool zero = scaled.find_first_not_of('0') == std::string::npos;
    std::string text = value < 0 && !zero ? "-" : "";
    text.append(scaled, 0, scaled.size() - places);
    if (places > 0) {
        text += '.';
        text.append(scaled, scaled.size() - places, places);
    }
    return text;
}

double roundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const std::string text = roundedDecimalText(value, decimals);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

}  // namespace rt
