#pragma once
// The records of a .xls (BIFF5 and BIFF8) workbook stream: the workbook's
// globals (sheets, the tab it shows, the date system, the cell formats that
// show dates, the shared strings) and each sheet's cells, dimensions and
// window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/excel/sheet_data.h"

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
    std::shared_ptr<const SharedStrings> sharedStrings;  // code page 437
};

struct BiffSheetRecords {
    std::optional<std::pair<int, int>> dimensionRows;  // first and last used row, 1-based
    int dimensionColumns = 0;                           // columns the grid spans
    bool shown = false;                                 // the window shows this sheet
};

// Throws Error on a stream that is not a BIFF5/BIFF8 workbook or is cut short.
BiffGlobals readBiffGlobals(const std::string& stream);
// The sheet's cells go into cells (when given), its shared-string cells
// indexing globals.sharedStrings; texts are turned to code page 437.
BiffSheetRecords readBiffSheet(const std::string& stream, const BiffGlobals& globals, std::uint32_t offset,
                               SheetData* cells);

}  // namespace excel
