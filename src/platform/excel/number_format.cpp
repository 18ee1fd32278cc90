/*
 * Decides whether a number format shows dates or times. A built-in format number is checked
 * against fixed ranges. A custom code is scanned through its first section for date and time
 * letters, stepping over quoted text, escapes and brackets.
 */
#include "platform/excel/number_format.h"

namespace excel {

bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// "[h]", "[mm]", "[ss]": elapsed hours, minutes, seconds.
bool elapsedTimeBracket(std::string_view inside) {
    if (inside.empty()) return false;
    const char first = lower(inside[0]);
    if (first != 'h' && first != 'm' && first != 's') return false;
    for (char c : inside)
        if (lower(c) != first) return false;
    return true;
}

// "General" as a word inside a code names no date part.
bool startsWithGeneral(std::string_view rest) {
    static constexpr std::string_view word = "general";
    if (rest.size() < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (lower(rest[k]) != word[k]) return false;
    return true;
}

}  // namespace

bool isDateFormatCode(std::string_view code) {
    if (code.empty()) return false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        switch (c) {
            case ';':
                // For example, "0.00;[Red]dd" gives false, because the scan stops here before the
                // d of the second section.
                return false;  // the first section had no date part
            case '"': {
                const std::size_t end = code.find('"', i + 1);
                if (end == std::string_view::npos) return false;
                // Quoted text is skipped whole, and an unclosed quote gives false.
                i = end;
                break;
            }
            case '\\':
            case '_':
            case '*':
                // Together with the loop's own step, this moves past two characters, so "\d" is a
                // literal d and not a day.
                ++i;  // the next character is literal, or a fill/space width
                break;
            case '[': {
                const std::size_t end = code.find(']', i + 1);
                if (end == std::string_view::npos) return false;
                // For example, "[h]:mm" is a time at its first bracket, while "[Red]" or "[>100]"
                // is skipped and decides nothing.
                if (elapsedTimeBracket(code.substr(i + 1, end - i - 1))) return true;
                i = end;
                break;
            }
            default: {
                if (startsWithGeneral(code.substr(i))) {
                    // With the loop's own ++i, this moves past all seven letters of the word.
                    i += 6;
                    break;
                }
                const char l = lower(c);
                // Any other d, m, y, h or s counts, so "mm/dd" is true at its first m.
                if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') return true;
                break;
            }
        }
    }
    return false;
}

}  // namespace excel
