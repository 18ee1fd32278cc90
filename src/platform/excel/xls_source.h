#pragma once
// A .xls workbook (BIFF8, and BIFF5 as older programs wrote it): the
// compound document's workbook stream, read record by record into the
// sheet's compact cell store. Dates and date-times are told from numbers by
// the cell's format, as in .xlsx.
//
// freexl, which reads the same files, is not used for the cells: it turns a
// date serial into a date by counting the days one at a time, so a sheet
// with many dates takes seconds, and it leaves out formula results, logical
// values, errors and the active tab.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/excel/biff_records.h"
#include "platform/excel/sheet_source.h"

namespace excel {

class XlsSource : public SheetSource {
public:
    explicit XlsSource(const std::filesystem::path& file);  // throws Error

    int sheetCount() const override { return static_cast<int>(sheets_.size()); }
    std::string sheetName(int index) const override;
    int activeSheetIndex() const override { return active_; }
    std::unique_ptr<SheetCells> loadSheet(int index) override;

private:
    struct Sheet {
        std::string name;      // code page 437
        std::uint32_t offset;  // in the workbook stream
    };
    std::string file_;
    std::string stream_;
    BiffGlobals globals_;
    std::vector<Sheet> sheets_;  // the worksheets, in tab order
    int active_ = 0;
};

}  // namespace excel
