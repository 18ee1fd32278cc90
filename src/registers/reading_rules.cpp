#include "registers/reading_rules.h"

#include <charconv>
#include <string>

namespace dalvo {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A comma followed by exactly three digits.
bool thousandsGroupAt(std::string_view text, std::size_t comma) {
    if (text.size() < comma + 4) return false;
    for (std::size_t k = comma + 1; k <= comma + 3; ++k)
        if (!isDigit(text[k])) return false;
    return text.size() == comma + 4 || !isDigit(text[comma + 4]);
}

}  // namespace

double numberFromText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;

    std::string accepted;  // sign, digits and point, without thousands commas
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) accepted += text[i++];
    bool point = false;
    bool digit = false;
    while (i < text.size()) {
        const char c = text[i];
        if (isDigit(c)) {
            accepted += c;
            digit = true;
            ++i;
        } else if (c == '.' && !point) {
            accepted += c;
            point = true;
            ++i;
        } else if (c == ',' && digit && !point && thousandsGroupAt(text, i)) {
            ++i;  // a thousands separator: the three digits follow
        } else {
            break;
        }
    }
    if (!digit) return 0;
    // from_chars reads the point whatever the process's locale; it takes no '+'.
    const char* first = accepted.data();
    if (*first == '+') ++first;
    double value = 0;
    std::from_chars(first, accepted.data() + accepted.size(), value);
    return value;
}

}  // namespace dalvo
