#pragma once
// A1 references: column letters and row number to 1-based numbers and back.
#include <optional>
#include <string>
#include <string_view>

namespace excel {

struct CellPosition {
    int row = 0;     // 1-based
    int column = 0;  // 1-based
};

// "AN1" -> row 1, column 40. Dollar signs are allowed before either part.
// Nothing for a malformed reference or one past the last row or column.
std::optional<CellPosition> parseCellReference(std::string_view reference);

// "A1:C16" or "B2" (a single cell is a range of one). Nothing when malformed.
std::optional<std::pair<CellPosition, CellPosition>> parseRangeReference(std::string_view reference);

// Only the column letters ("AN" -> 40); 0 when malformed or past XFD.
int parseColumnLetters(std::string_view letters);

// 40 -> "AN".
std::string columnLetters(int column);

}  // namespace excel
