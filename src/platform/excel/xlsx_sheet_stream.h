#pragma once
// An .xlsx sheet read straight from its part as the cells are asked for,
// without keeping the sheet: memory stays flat however many rows it has.
//
// Opening the sheet surveys the part: one reading that keeps no cell but
// checks the whole part (a broken part fails at Open), counts the rows of
// the used range by the same rules as a sheet kept whole, and tells whether
// the file lists its cells in order, as every spreadsheet program writes
// them. A sheet listed out of order is kept whole instead (SheetData), since
// a later cell may replace an earlier one.
//
// Cells are read forward: a thread of the sheet's own reads the part ahead
// of the caller, a bounded stretch at a time, from the moment the sheet is
// made (so also while the survey runs); a window holds the row asked for and
// the rows read with it. Asking for a later row moves the window on, asking
// for an earlier one reads the part again from its start.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/excel/shared_strings.h"
#include "platform/excel/sheet_cells.h"
#include "platform/excel/stored_cell.h"
#include "platform/excel/zip_package.h"

namespace excel {

// What the first reading of a sheet part found.
struct SheetSurvey {
    int usedRows = 0;
    bool inOrder = true;  // every cell after the one before it, none twice
};

// What reading a sheet part needs; a copy reads on its own. The reading
// thread opens the file again, since a zip archive cannot serve two threads.
struct SheetPart {
    std::filesystem::path file;
    std::string part;
    std::string name;  // code page 437
    bool date1904;
    std::shared_ptr<const SharedStrings> sharedStrings;
    std::shared_ptr<const std::vector<bool>> dateStyles;
};

// Reads the part through once into `sink`, from the workbook's package, on
// the caller's thread (and a thread inflating it for the call's length).
void readSheetPart(const ZipPackage& package, const SheetPart& sheet, CellSink& sink);

// Reads the part through once, keeping nothing. Throws Error.
SheetSurvey surveySheet(const ZipPackage& package, const SheetPart& sheet);

class StreamedSheet : public SheetCells {
public:
    // Starts reading the part ahead at once; the row count follows from the
    // survey, which may run meanwhile.
    explicit StreamedSheet(SheetPart sheet);
    void setUsedRows(int rows) { usedRows_ = rows; }
    ~StreamedSheet() override;

    const std::string& name() const override { return name_; }
    int usedRangeRowCount() const override { return usedRows_; }
    CellValue value(int row, int column) const override;

private:
    class Reading;
    std::string name_;
    int usedRows_ = 0;
    std::unique_ptr<Reading> reading_;  // the reading position, moved by reads
};

}  // namespace excel
