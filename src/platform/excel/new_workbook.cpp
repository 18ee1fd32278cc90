/*
 * Keeps a new worksheet's texts in a map keyed by row and column, and its column widths in a
 * second map. Nothing is written until save, which goes through libxlsxwriter. setRangeValue fills
 * or clears cells, and autoFitColumn measures a column's texts with fittedColumnWidth. save
 * converts each text from code page 437 to UTF-8 and writes the cells, then the widths.
 * NewWorkbook holds the single sheet and settles the file name and format before saving.
 */
#include "platform/excel/new_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/excel/cell_reference.h"
#include "platform/excel/column_autofit.h"
#include "platform/excel/limits.h"
#include "platform/win/cp437.h"
#include "platform/win/paths.h"

namespace excel {
namespace {

constexpr std::size_t kMaxCellText = 32767;      // characters a cell holds
// 1 << 20 is 1,048,576 cells, exactly one full column such as A1:A1048576.
constexpr std::uint64_t kMaxRangeCells = 1 << 20;  // cells one Range assignment may fill

void checkColumn(int column) {
    if (column < 1 || column > limits::kMaxColumns)
        throw Error("Columns(" + std::to_string(column) + "): no such column");
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

int NewWorksheet::usedRangeRowCount() const {
    if (texts_.empty()) return 0;
    // Keys sort by row first, so the first and last keys give the top and bottom rows. Texts in
    // rows 3 and 10 count as 8 rows, gaps included.
    return static_cast<int>(texts_.rbegin()->first >> 16) - static_cast<int>(texts_.begin()->first >> 16) + 1;
}

CellValue NewWorksheet::cell(int row, int column) const {
    if (row < 1 || column < 1) throw Error("Cells: row and column start at 1");
    CellValue value;
    const auto it = texts_.find(key(row, column));
    if (it != texts_.end()) {
        value.kind = Kind::Text;
        value.text = it->second;
    }
    return value;
}

void NewWorksheet::setRangeValue(std::string_view reference, std::string_view text) {
    const auto range = parseRangeReference(reference);
    if (!range) throw Error("Range(\"" + std::string(reference) + "\"): not a cell reference");
    if (text.size() > kMaxCellText) throw Error("Range(\"" + std::string(reference) + "\"): text too long");
    const auto [first, last] = *range;
    // Counted in 64 bits before any cell is touched, so a huge range is refused rather than
    // overflowing. "A1:C4" is 4 * 3 = 12 cells.
    const std::uint64_t cells = static_cast<std::uint64_t>(last.row - first.row + 1) *
                                static_cast<std::uint64_t>(last.column - first.column + 1);
    if (cells > kMaxRangeCells) throw Error("Range(\"" + std::string(reference) + "\"): too many cells");
    for (int row = first.row; row <= last.row; ++row) {
        for (int column = first.column; column <= last.column; ++column) {
            if (text.empty())
                texts_.erase(key(row, column));  // an empty value clears the cell
            else
                texts_[key(row, column)] = std::string(text);
        }
    }
}

void NewWorksheet::autoFitColumn(int column) {
    checkColumn(column);
    double widest = 0;
    // The column is the low 16 bits of each key, so every text of the sheet is scanned, and the
    // widest fitted width wins.
    for (const auto& [k, text] : texts_)
        if (static_cast<int>(k & 0xFFFF) == column) widest = std::max(widest, fittedColumnWidth(text));
    // A column without text keeps its width.
    if (widest > 0) widths_[column] = widest;
}

void NewWorksheet::setColumnWidth(int column, double width) {
    checkColumn(column);
    // NaN and infinities are refused along with widths outside 0 to 255, the same ceiling that
    // fittedColumnWidth keeps.
    if (!std::isfinite(width) || width < 0 || width > 255)
        throw Error("ColumnWidth: " + std::to_string(width) + " is not a column width");
    widths_[column] = width;
}

void NewWorksheet::save(const std::string& file) const {
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
    if (!workbook) throw Error("SaveAs: cannot create " + file);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name().c_str());
    // The status is chained so that after the first failure no further cell or width is written.
    // workbook_close still runs, so the workbook is freed either way.
    lxw_error status = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (const auto& [k, text] : texts_) {
        if (status != LXW_NO_ERROR) break;
        const std::string utf8 = win::cp437ToUtf8(text);
        // Stored rows and columns start at 1, while libxlsxwriter counts from 0.
        status = worksheet_write_string(sheet, static_cast<lxw_row_t>((k >> 16) - 1),
                                        static_cast<lxw_col_t>((k & 0xFFFF) - 1), utf8.c_str(), nullptr);
    }
    for (const auto& [column, width] : widths_) {
        if (status != LXW_NO_ERROR) break;
        const auto c = static_cast<lxw_col_t>(column - 1);
        status = worksheet_set_column(sheet, c, c, width, nullptr);
    }
    const lxw_error closed = workbook_close(workbook);  // frees the workbook in any case
    // A write failure is reported ahead of a close failure, since it happened first.
    if (status != LXW_NO_ERROR) throw Error("SaveAs " + file + ": " + lxw_strerror(status));
    if (closed != LXW_NO_ERROR) throw Error("SaveAs " + file + ": " + lxw_strerror(closed));
}

Worksheet& NewWorkbook::worksheet(int index) {
    if (index != 1) throw Error("Worksheets(" + std::to_string(index) + "): no such sheet");
    return sheet_;
}

void NewWorkbook::saveAs(std::string_view path) {
    std::filesystem::path file = win::toNativePath(path);
    // A path that ends in a separator has no file name to save to.
    if (file.filename().empty()) throw Error("SaveAs: no file name in \"" + std::string(path) + "\"");
    const std::string extension = lowered(file.extension().string());
    // Extensions are compared in lower case, so ".XLS" is refused as well. Any other extension is
    // kept, and the file is written as .xlsx under that name.
    if (extension.empty())
        file += ".xlsx";
    else if (extension == ".xls")
        throw Error("SaveAs " + file.string() + ": the .xls format is not written");
    sheet_.save(file.string());
}

}  // namespace excel
