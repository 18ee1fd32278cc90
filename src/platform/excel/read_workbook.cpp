/*
 * Wraps a SheetSource as a workbook that can only be read. Sheets are loaded on first request and
 * cached. Cell reads go through readGuarded so that any failure becomes Error, and every change or
 * save throws.
 */
#include "platform/excel/read_workbook.h"

#include "platform/excel/read_guard.h"

namespace excel {

CellValue ReadWorksheet::cell(int row, int column) const {
    if (row < 1 || column < 1) throw Error("Cells: row and column start at 1");
    return readGuarded("Cells", [&] { return data_->value(row, column); });
}

void ReadWorksheet::setRangeValue(std::string_view, std::string_view) {
    throw Error("sheet " + name() + " belongs to a workbook opened for reading");
}
void ReadWorksheet::autoFitColumn(int) {
    throw Error("sheet " + name() + " belongs to a workbook opened for reading");
}
void ReadWorksheet::setColumnWidth(int, double) {
    throw Error("sheet " + name() + " belongs to a workbook opened for reading");
}

ReadWorkbook::ReadWorkbook(std::unique_ptr<SheetSource> source) : source_(std::move(source)) {
    // Makes one empty slot per sheet. Loading the active sheet here makes a broken file fail at
    // construction.
    sheets_.resize(static_cast<std::size_t>(source_->sheetCount()));
    activeSheet();
}

// The source counts sheets from 0, while worksheet() counts from 1.
Worksheet& ReadWorkbook::activeSheet() { return worksheet(source_->activeSheetIndex() + 1); }

Worksheet& ReadWorkbook::worksheet(int index) {
    if (index < 1 || index > worksheetCount())
        throw Error("Worksheets(" + std::to_string(index) + "): no such sheet");
    auto& slot = sheets_[static_cast<std::size_t>(index - 1)];
    // If loading throws, the slot stays empty, and a later call tries again.
    if (!slot)
        slot = readGuarded("Worksheets", [&] { return std::make_unique<ReadWorksheet>(source_->loadSheet(index - 1)); });
    return *slot;
}

void ReadWorkbook::saveAs(std::string_view) {
    throw Error("a workbook opened for reading is not saved");
}

}  // namespace excel
