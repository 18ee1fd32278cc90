#include "platform/excel/sheet_data.h"

#include <algorithm>

#include "platform/excel/limits.h"
#include "platform/excel/serial_date.h"

namespace excel {

SheetData::SheetData(std::string name, bool date1904,
                     std::shared_ptr<const std::vector<std::string>> sharedStrings)
    : name_(std::move(name)), date1904_(date1904), shared_(std::move(sharedStrings)) {}

void SheetData::push(int row, int column, Stored kind, double number, std::uint32_t text) {
    if (row < 1 || row > limits::kMaxRows || column < 1 || column > limits::kMaxColumns)
        throw Error("cell position outside the sheet in " + name_);
    if (cells_.size() >= limits::kMaxCells) throw Error("too many cells in sheet " + name_);
    const std::uint64_t key = keyOf(row, column);
    if (!cells_.empty() && cells_.back().key >= key) sorted_ = false;
    cells_.push_back(Cell{key, number, text, kind});
}

std::uint32_t SheetData::pool(std::string text) {
    own_.push_back(std::move(text));
    return static_cast<std::uint32_t>(own_.size() - 1);
}

void SheetData::addNumber(int row, int column, double value) { push(row, column, Stored::Number, value, 0); }
void SheetData::addDateSerial(int row, int column, double serial) {
    push(row, column, Stored::DateSerial, serial, 0);
}
void SheetData::addText(int row, int column, std::string text) {
    push(row, column, Stored::OwnText, 0, pool(std::move(text)));
}
void SheetData::addSharedText(int row, int column, std::uint32_t index) {
    if (!shared_ || index >= shared_->size())
        throw Error("shared string " + std::to_string(index) + " missing in sheet " + name_);
    push(row, column, Stored::SharedText, 0, index);
}
void SheetData::addLogical(int row, int column, bool value) {
    push(row, column, Stored::Logical, value ? 1 : 0, 0);
}
void SheetData::addError(int row, int column, std::string text) {
    push(row, column, Stored::Error, 0, pool(std::move(text)));
}
void SheetData::addFormattedEmpty(int row, int column) { push(row, column, Stored::FormattedEmpty, 0, 0); }

void SheetData::declareUsedRows(int firstRow, int lastRow) {
    if (firstRow >= 1 && lastRow >= firstRow && lastRow <= limits::kMaxRows) declared_ = {firstRow, lastRow};
}

void SheetData::finish() {
    if (!sorted_) {
        // Files normally list cells in order; when not, the last one written
        // for a position is the one the spreadsheet keeps.
        std::stable_sort(cells_.begin(), cells_.end(),
                         [](const Cell& a, const Cell& b) { return a.key < b.key; });
        std::vector<Cell> unique;
        unique.reserve(cells_.size());
        for (const Cell& cell : cells_) {
            if (!unique.empty() && unique.back().key == cell.key)
                unique.back() = cell;
            else
                unique.push_back(cell);
        }
        cells_.swap(unique);
        sorted_ = true;
    }
    cells_.shrink_to_fit();
    if (cells_.empty()) {
        usedRows_ = 0;
        return;
    }
    const int firstSeen = static_cast<int>(cells_.front().key >> 16);
    const int lastSeen = static_cast<int>(cells_.back().key >> 16);
    int first = firstSeen, last = lastSeen;
    if (declared_ && declared_->first <= firstSeen && declared_->second >= lastSeen) {
        first = declared_->first;
        last = declared_->second;
    }
    usedRows_ = last - first + 1;
}

CellValue SheetData::value(int row, int column) const {
    CellValue value;
    if (row < 1 || column < 1 || row > limits::kMaxRows || column > limits::kMaxColumns) return value;
    const std::uint64_t key = keyOf(row, column);
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), key,
                                     [](const Cell& cell, std::uint64_t k) { return cell.key < k; });
    if (it == cells_.end() || it->key != key) return value;
    switch (it->kind) {
        case Stored::Number:
            value.kind = Kind::Number;
            value.number = it->number;
            break;
        case Stored::DateSerial:
            return dateCellValue(it->number, date1904_);
        case Stored::OwnText:
            value.kind = Kind::Text;
            value.text = own_[it->text];
            break;
        case Stored::SharedText:
            value.kind = Kind::Text;
            value.text = (*shared_)[it->text];
            break;
        case Stored::Logical:
            value.kind = Kind::Logical;
            value.logical = it->number != 0;
            break;
        case Stored::Error:
            value.kind = Kind::Error;
            value.text = own_[it->text];
            break;
        case Stored::FormattedEmpty:
            break;
    }
    return value;
}

}  // namespace excel
