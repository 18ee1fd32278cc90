#pragma once
// A workbook made with Workbooks.Add: one worksheet "Sheet1" whose texts and
// column widths stay in memory until SaveAs writes the .xlsx through
// libxlsxwriter (which writes a file only as a whole).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/excel/application.h"

namespace excel {

class NewWorksheet : public Worksheet {
public:
    std::string name() const override { return "Sheet1"; }
    int usedRangeRowCount() const override;
    CellValue cell(int row, int column) const override;
    void setRangeValue(std::string_view a1Reference, std::string_view text) override;
    void autoFitColumn(int column) override;
    void setColumnWidth(int column, double width) override;

    // Writes the sheet as an .xlsx file; throws Error.
    void save(const std::string& file) const;

private:
    static std::uint64_t key(int row, int column) {
        return (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint64_t>(column);
    }
    std::map<std::uint64_t, std::string> texts_;  // code page 437, by row then column
    std::map<int, double> widths_;                // columns given a width
};

class NewWorkbook : public Workbook {
public:
    Worksheet& activeSheet() override { return sheet_; }
    Worksheet& worksheet(int index) override;
    int worksheetCount() const override { return 1; }
    // A name without extension is saved as .xlsx; the .xls format is not
    // written.
    void saveAs(std::string_view path) override;

private:
    NewWorksheet sheet_;
};

}  // namespace excel
