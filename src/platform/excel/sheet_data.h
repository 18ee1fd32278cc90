#pragma once
// The cells of one sheet read from a workbook file, kept compactly: one
// small record per filled cell, sorted by position, found by binary search.
// Texts live in the sheet's own pool or in the workbook's shared table.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/excel/application.h"

namespace excel {

class SheetData {
public:
    SheetData(std::string name, bool date1904,
              std::shared_ptr<const std::vector<std::string>> sharedStrings = {});

    const std::string& name() const { return name_; }

    // Filling, in any order; a later value at the same position wins.
    void addNumber(int row, int column, double value);
    void addDateSerial(int row, int column, double serial);  // the workbook's own date system
    void addText(int row, int column, std::string text);     // code page 437
    void addSharedText(int row, int column, std::uint32_t index);
    void addLogical(int row, int column, bool value);
    void addError(int row, int column, std::string text);
    // A cell with formatting but no value: it widens the used range, as the
    // spreadsheet counts formatted cells in it, and reads as empty.
    void addFormattedEmpty(int row, int column);
    // The used range the file declares (first and last row); kept only when
    // it holds every cell seen.
    void declareUsedRows(int firstRow, int lastRow);

    // Sorts and settles the used range; called once, after filling.
    void finish();

    int usedRangeRowCount() const { return usedRows_; }
    CellValue value(int row, int column) const;
    std::size_t cellCount() const { return cells_.size(); }

private:
    enum class Stored : std::uint8_t { Number, DateSerial, OwnText, SharedText, Logical, Error, FormattedEmpty };
    struct Cell {
        std::uint64_t key;  // row << 16 | column
        double number;      // Number, DateSerial; Logical 0/1
        std::uint32_t text; // OwnText, Error: pool index; SharedText: table index
        Stored kind;
    };
    static std::uint64_t keyOf(int row, int column) {
        return (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint64_t>(column);
    }
    void push(int row, int column, Stored kind, double number, std::uint32_t text);
    std::uint32_t pool(std::string text);

    std::string name_;
    bool date1904_;
    std::shared_ptr<const std::vector<std::string>> shared_;
    std::vector<std::string> own_;
    std::vector<Cell> cells_;
    bool sorted_ = true;
    std::optional<std::pair<int, int>> declared_;
    int usedRows_ = 0;
};

}  // namespace excel
