#pragma once
// The grid's export as a workbook file: the headers in row 1 and one sheet
// row per grid row, every value a text exactly as the grid shows it with its
// trailing blanks removed (so a zero amount leaves its cell empty). Every
// column is formatted as text and centred vertically and fitted to its
// content; the header row is bold with a medium line under it and another
// under the last row; the panes are frozen below row 1 and A1 is selected.
//
// The rows are asked for one at a time and written out as they come, so the
// memory the export takes does not grow with them.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kit {

struct ExportContent {
    std::vector<std::string> headers;  // program text (code page 437)
    std::size_t rowCount = 0;
    // Puts the texts of row n (0-based) into `texts`; asked for once per
    // row, in order.
    std::function<void(std::size_t n, std::vector<std::string>& texts)> row;
};

// Writes the .xlsx file; returns an empty text, or what went wrong.
std::string writeExportWorkbook(const std::string& file, const ExportContent& content);

}  // namespace kit
