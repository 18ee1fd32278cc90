#pragma once
// The cells of one sheet kept whole in memory, compactly: one small record
// per filled cell, sorted by position, found by binary search (consecutive
// reads along a row go straight to the next record). Texts live in the
// sheet's own arena or in the workbook's shared table. .xls sheets, and the
// rare .xlsx sheet whose cells are out of order, are read this way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/excel/shared_strings.h"
#include "platform/excel/sheet_cells.h"
#include "platform/excel/stored_cell.h"

namespace excel {

class SheetData : public SheetCells, public CellSink {
public:
    SheetData(std::string name, bool date1904, std::shared_ptr<const SharedStrings> sharedStrings = {});

    const std::string& name() const override { return name_; }

    // Filling, in any order; a later value at the same position wins.
    void addNumber(int row, int column, double value);
    void addDateSerial(int row, int column, double serial);  // the workbook's own date system
    void addText(int row, int column, std::string_view text);  // code page 437
    void addSharedText(int row, int column, std::uint32_t index);
    void addLogical(int row, int column, bool value);
    void addError(int row, int column, std::string_view text);
    // A cell with formatting but no value: it widens the used range, as the
    // spreadsheet counts formatted cells in it, and reads as empty.
    void addFormattedEmpty(int row, int column);
    void add(int row, int column, Stored kind, double number, std::uint32_t shared, std::string_view text) override;
    // The used range the file declares (first and last row); kept only when
    // it holds every cell seen.
    void declareUsedRows(int firstRow, int lastRow) override { rows_.declare(firstRow, lastRow); }

    // Sorts and settles the used range; called once, after filling.
    void finish();

    int usedRangeRowCount() const override { return usedRows_; }
    CellValue value(int row, int column) const override;
    std::size_t cellCount() const { return cells_.size(); }

private:
    struct Cell {
        std::uint64_t key;   // row << 16 | column
        double number;       // Number, DateSerial; Logical 0/1
        std::uint32_t text;  // OwnText, Error: own arena index; SharedText: table index
        Stored kind;
    };
    static std::uint64_t keyOf(int row, int column) {
        return (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint64_t>(column);
    }
    void push(int row, int column, Stored kind, double number, std::uint32_t text);
    std::uint32_t pool(std::string_view text);

    std::string name_;
    bool date1904_;
    std::shared_ptr<const SharedStrings> shared_;
    SharedStrings own_;
    std::vector<Cell> cells_;
    bool sorted_ = true;
    UsedRows rows_;
    int usedRows_ = 0;
    mutable std::size_t next_ = 0;  // where the next read along a row is likely to be
};

}  // namespace excel
