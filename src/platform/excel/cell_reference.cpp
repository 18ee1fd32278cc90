/*
 * Converts between A1-style text and 1-based row and column numbers, checked against the row and
 * column limits. Column letters count in base 26 with no zero digit (A is 1, Z is 26, AA is 27).
 * parseCellReference reads an optional '$', the letters, an optional '$' and the digits, and
 * parseRangeReference applies it to each side of a colon.
 */
#include "platform/excel/cell_reference.h"

#include "platform/excel/limits.h"

namespace excel {

int parseColumnLetters(std::string_view letters) {
    // Refusing more than three letters keeps the sum small enough for int; "AN" is 1*26 + 14 = 40.
    if (letters.empty() || letters.size() > 3) return 0;
    int column = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return 0;
        column = column * 26 + (c - 'A' + 1);
    }
    return column <= limits::kMaxColumns ? column : 0;
}

std::optional<CellPosition> parseCellReference(std::string_view reference) {
    std::size_t i = 0;
    if (i < reference.size() && reference[i] == '$') ++i;
    const std::size_t lettersStart = i;
    while (i < reference.size() && ((reference[i] >= 'A' && reference[i] <= 'Z') ||
                                    (reference[i] >= 'a' && reference[i] <= 'z')))
        ++i;
    const int column = parseColumnLetters(reference.substr(lettersStart, i - lettersStart));
    if (column == 0) return std::nullopt;
    if (i < reference.size() && reference[i] == '$') ++i;
    // A row needs at least one digit and no leading zero, so "A0", "A01" and "A" are refused.
    if (i >= reference.size() || reference[i] == '0') return std::nullopt;
    long row = 0;
    for (; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c < '0' || c > '9') return std::nullopt;
        row = row * 10 + (c - '0');
        // Checked after each digit, so a long run of digits stops before it can overflow.
        if (row > limits::kMaxRows) return std::nullopt;
    }
    return CellPosition{static_cast<int>(row), column};
}

std::optional<std::pair<CellPosition, CellPosition>> parseRangeReference(std::string_view reference) {
    const std::size_t colon = reference.find(':');
    const auto first = parseCellReference(reference.substr(0, colon));
    if (!first) return std::nullopt;
    if (colon == std::string_view::npos) return std::make_pair(*first, *first);
    const auto last = parseCellReference(reference.substr(colon + 1));
    // Reversed ranges such as "C3:A1" are refused, and a second colon makes the last part
    // malformed.
    if (!last || last->row < first->row || last->column < first->column) return std::nullopt;
    return std::make_pair(*first, *last);
}

std::string columnLetters(int column) {
    std::string letters;
    while (column > 0) {
        // For 40: (39 % 26) = 13 gives 'N' and column becomes 1, then 'A' is put in front, giving
        // "AN"; 0 or less gives an empty string.
        const int digit = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

}  // namespace excel
