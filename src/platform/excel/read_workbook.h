#pragma once
// A workbook opened from a file: its sheets come from the file's reader on
// first use (the active one at once, so a broken file fails at Open). Such a
// workbook is only read; values go into new workbooks.
#include <memory>
#include <vector>

#include "platform/excel/application.h"
#include "platform/excel/sheet_source.h"

namespace excel {

class ReadWorksheet : public Worksheet {
public:
    explicit ReadWorksheet(std::unique_ptr<SheetCells> data) : data_(std::move(data)) {}
    std::string name() const override { return data_->name(); }
    int usedRangeRowCount() const override { return data_->usedRangeRowCount(); }
    CellValue cell(int row, int column) const override;
    void setRangeValue(std::string_view a1Reference, std::string_view text) override;
    void autoFitColumn(int column) override;
    void setColumnWidth(int column, double width) override;

private:
    std::unique_ptr<SheetCells> data_;
};

class ReadWorkbook : public Workbook {
public:
    explicit ReadWorkbook(std::unique_ptr<SheetSource> source);  // loads the active sheet; throws Error
    Worksheet& activeSheet() override;
    Worksheet& worksheet(int index) override;
    int worksheetCount() const override { return source_->sheetCount(); }
    void saveAs(std::string_view path) override;

private:
    std::unique_ptr<SheetSource> source_;
    std::vector<std::unique_ptr<ReadWorksheet>> sheets_;  // filled on first use
};

}  // namespace excel
