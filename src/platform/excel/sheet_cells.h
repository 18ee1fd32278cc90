#pragma once
// The cells of one sheet of a workbook opened for reading, however the
// reader keeps them: the whole sheet in memory, or streamed from the file.
#include <string>

#include "platform/excel/application.h"

namespace excel {

class SheetCells {
public:
    virtual ~SheetCells() = default;
    virtual const std::string& name() const = 0;  // code page 437
    virtual int usedRangeRowCount() const = 0;
    // Cells(row, column).Value, both 1-based; empty outside the sheet.
    // Throws Error when the file cannot be read.
    virtual CellValue value(int row, int column) const = 0;
};

}  // namespace excel
