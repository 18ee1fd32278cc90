#include "registers/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dalvo {

std::string decimalText(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) value = 0;
    const bool negative = value < 0;

    // The shortest decimal that reads back as this number: the digits the
    // user typed or the spreadsheet holds, d.ddd...e+x (to_chars: the same
    // text whatever the process's locale).
    char buffer[64] = {};
    std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value), std::chars_format::scientific);
    const char* e = std::strchr(buffer, 'e');
    std::string digits;
    for (const char* p = buffer; p < e; ++p)
        if (*p != '.') digits += *p;
    const int exponent = std::atoi(e + 1);

    // Digits of |value| * 10^decimals before rounding: the first `keep` of
    // `digits` (padded with zeros), the next one decides the rounding.
    const int keep = exponent + 1 + decimals;
    std::string scaled;  // integer digits of the rounded |value| * 10^decimals
    if (keep < 0 || value == 0) {
        scaled = "0";
    } else {
        scaled = digits.substr(0, std::min<std::size_t>(keep, digits.size()));
        while (static_cast<int>(scaled.size()) < keep) scaled += '0';
        const bool roundUp = keep < static_cast<int>(digits.size()) && digits[keep] >= '5';
        if (roundUp) {
            int i = static_cast<int>(scaled.size()) - 1;
            while (i >= 0 && scaled[i] == '9') scaled[i--] = '0';
            if (i >= 0)
                ++scaled[i];
            else
                scaled.insert(scaled.begin(), '1');
        }
        if (scaled.empty()) scaled.assign(1, '0');
    }
    // Split into whole part and decimals.
    while (static_cast<int>(scaled.size()) <= decimals) scaled.insert(scaled.begin(), '0');
    std::string whole = scaled.substr(0, scaled.size() - decimals);
    const std::string fraction = scaled.substr(scaled.size() - decimals);
    std::size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);

    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = negative && !zero ? "-" : "";
    text += whole;
    if (decimals > 0) {
        text += '.';
        text += fraction;
    }
    return text;
}

double roundedTo(double value, int decimals) {
    const std::string text = decimalText(value, decimals);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

}  // namespace dalvo
