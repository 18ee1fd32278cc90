#pragma once
// What a workbook file offers the reading workbook: its sheets in tab order,
// the one it shows as active, and each sheet's cells on demand.
#include <memory>
#include <string>

#include "platform/excel/sheet_cells.h"

namespace excel {

class SheetSource {
public:
    virtual ~SheetSource() = default;
    virtual int sheetCount() const = 0;
    virtual std::string sheetName(int index) const = 0;  // 0-based, code page 437
    virtual int activeSheetIndex() const = 0;             // 0-based
    virtual std::unique_ptr<SheetCells> loadSheet(int index) = 0;  // throws Error
};

}  // namespace excel
