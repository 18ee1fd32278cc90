#pragma once
// The records of a .xls workbook stream that freexl leaves out: which tab
// the workbook shows, the date system, formula results (numbers, texts,
// logical values, errors), logical and error constants, and each sheet's
// declared dimensions. Cells of the common kinds come from freexl.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace excel {

struct BiffSheetEntry {
    std::string name;         // UTF-8
    std::uint32_t offset = 0; // of the sheet's BOF record in the stream
    int type = 0;             // 0 worksheet, 2 chart, 1 or 6 macro and module sheets
};

struct BiffGlobals {
    int version = 8;         // 5 (BIFF5) or 8 (BIFF8)
    bool date1904 = false;
    int activeTab = -1;      // index among all tabs; -1 when the workbook does not say
    std::vector<BiffSheetEntry> sheets;
    std::vector<bool> dateFormats;  // per cell format (XF) index
};

struct BiffCell {
    enum class Kind { Number, DateSerial, Text, Logical, Error } kind = Kind::Number;
    int row = 0, column = 0;  // 1-based
    double number = 0;
    std::string text;         // Text: UTF-8; Error: "#DIV/0!" ...
};

struct BiffSheetRecords {
    std::optional<std::pair<int, int>> dimensionRows;  // first and last used row, 1-based
    int dimensionColumns = 0;                           // columns the grid spans
    bool shown = false;                                 // the window shows this sheet
    std::vector<BiffCell> cells;
};

// Throws Error on a stream that is not a BIFF5/BIFF8 workbook or is cut short.
BiffGlobals readBiffGlobals(const std::string& stream);
BiffSheetRecords readBiffSheet(const std::string& stream, const BiffGlobals& globals, std::uint32_t offset);

}  // namespace excel
