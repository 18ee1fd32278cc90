#pragma once
// The column width that fits a text, in the spreadsheet's column-width unit
// (the width of one digit '0' of the standard font, Calibri 11 pt, which is
// 7 pixels at 96 dpi). The text's width is the sum of the glyph advances of
// Calibri 11 pt; a text of several lines counts its longest line. The width
// is (text pixels + 3) / 7, rounded up to the 1/256 steps the file keeps: the
// 3 pixels keep the last glyph clear of the grid line, and the file adds the
// spreadsheet's own 5-pixel cell padding on top, as for any width.
#include <string_view>

namespace excel {

double textPixelWidth(std::string_view cp437Text);
double fittedColumnWidth(std::string_view cp437Text);

}  // namespace excel
