#pragma once
// The grid's export as a workbook file: the headers in row 1 and one sheet
// row per grid row, every value a text exactly as the grid shows it with its
// trailing blanks removed (so a zero amount leaves its cell empty). Every
// column is formatted as text and centred vertically and fitted to its
// content; the header row is bold with a medium line under it and another
// under the last row; the panes are frozen below row 1 and A1 is selected.
#include <string>
#include <vector>

namespace kit {

struct ExportContent {
    std::vector<std::string> headers;            // program text (code page 437)
    std::vector<std::vector<std::string>> rows;  // the texts of each row
};

// Writes the .xlsx file; returns an empty text, or what went wrong.
std::string writeExportWorkbook(const std::string& file, const ExportContent& content);

}  // namespace kit
