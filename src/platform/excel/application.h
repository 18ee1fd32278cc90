#pragma once
// The spreadsheet application's members that the program drives, over real
// workbook files: .xlsx read by a streaming parser over the zip, .xls read
// record by record from its compound document, .xlsx written with
// libxlsxwriter. Paths may use '\' or '/'.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/rt/date.h"

namespace excel {

// An automation failure: the application cannot start, a workbook cannot be
// opened (missing, broken, hostile), a member call fails.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Kind { Empty, Number, Date, DateTime, Text, Logical, Error };

struct CellValue {
    Kind kind = Kind::Empty;
    double number = 0;     // Number; DateTime: the serial value as well
    rt::Date date;        // Date, DateTime (the day)
    double dayFraction = 0;  // DateTime: the time of day as a fraction of a day
    std::string text;      // Text (code page 437); Error: "#DIV/0!", "#N/A" ...
    bool logical = false;  // Logical
};

class Worksheet {
public:
    virtual ~Worksheet() = default;
    virtual std::string name() const = 0;
    // UsedRange.Rows.Count: the number of rows of the used range, which starts
    // at the first used row (0 for an empty sheet).
    virtual int usedRangeRowCount() const = 0;
    // Cells(row, column).Value, both 1-based.
    virtual CellValue cell(int row, int column) const = 0;

    // Writing (a new workbook only).
    virtual void setRangeValue(std::string_view a1Reference, std::string_view text) = 0;  // Range("A1").Value =
    virtual void autoFitColumn(int column) = 0;                 // Columns(n).AutoFit()
    virtual void setColumnWidth(int column, double width) = 0;  // Columns(n).ColumnWidth =
};

class Workbook {
public:
    virtual ~Workbook() = default;
    virtual Worksheet& activeSheet() = 0;
    virtual Worksheet& worksheet(int index) = 0;  // Worksheets(n), 1-based
    virtual int worksheetCount() const = 0;
    // SaveAs: a name without extension is saved as .xlsx.
    virtual void saveAs(std::string_view path) = 0;
};

class Application {
public:
    virtual ~Application() = default;
    // CreateObject("Excel.Application"). Throws Error when it cannot start.
    static std::unique_ptr<Application> create();

    // Workbooks.Open: a path without extension opens "<path>.xlsx" or
    // "<path>.xls" (the one saved last when both exist). Throws Error.
    virtual Workbook& open(std::string_view path) = 0;
    // Workbooks.Add: a new workbook with one worksheet.
    virtual Workbook& add() = 0;
    virtual Worksheet& activeSheet() = 0;  // ActiveSheet of the active workbook
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    virtual void quit() = 0;
};

}  // namespace excel
