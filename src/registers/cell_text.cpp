/*
 * Turns cell values into field texts. numberRuleText formats numbers through decimalText,
 * trimmedCellText cleans texts, and cellText chooses between them by the value's kind.
 */
#include "registers/cell_text.h"

#include "registers/decimal_text.h"

namespace dalvo {

std::string numberRuleText(double value, NumberRule rule) {
    switch (rule) {
        case NumberRule::Whole:
            return decimalText(value, 0);
        case NumberRule::TwoDigits: {
            std::string text = decimalText(value, 0);
            // Pads to two characters with leading zeros and keeps the first two: 7 gives "07" and
            // 123 gives "12".
            if (text.size() < 2) text.insert(text.begin(), 2 - text.size(), '0');
            return text.substr(0, 2);
        }
        case NumberRule::Decimals7:
            return decimalText(value, 7);
        case NumberRule::Decimals2:
            return decimalText(value, 2);
    }
    // Reached only for a rule value outside the enumerators, which then gets two decimals.
    return decimalText(value, 2);
}

std::string trimmedCellText(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() &&
           (text[first] == ' ' || text[first] == '\t' || text[first] == '\r' || text[first] == '\n'))
        ++first;
    // Only blanks are dropped at the end, so a trailing tab or line break stays.
    std::size_t last = text.size();
    while (last > first && text[last - 1] == ' ') --last;
    return std::string(text.substr(first, last - first));
}

bool endsRows(const excel::CellValue& value) {
    if (value.kind != excel::Kind::Text) return false;
    const std::string trimmed = trimmedCellText(value.text);
    // Case matters and text may follow: "  FIN" and "FINAL" end the rows, but "fin" does not.
    return trimmed.size() >= 3 && trimmed.compare(0, 3, "FIN") == 0;
}

std::optional<std::string> cellText(const excel::CellValue& value, NumberRule rule) {
    switch (value.kind) {
        case excel::Kind::Empty:
            return std::nullopt;
        case excel::Kind::Number:
            return numberRuleText(value.number, rule);
        case excel::Kind::Date:
        case excel::Kind::DateTime:  // the day alone; the time of day is not kept
            return value.date.toText();
        case excel::Kind::Text:
            return trimmedCellText(value.text);
        case excel::Kind::Logical:
        case excel::Kind::Error:
            return std::string(" ");
    }
    return std::string(" ");
}

}  // namespace dalvo
