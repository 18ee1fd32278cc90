/*
 * Collects a sheet's cells as compact records and settles them for reading. Every filling path
 * ends in push, which checks the limits and notes any key out of order; finish, called once, sorts
 * only when needed and derives the used row count; value then finds records by key and converts
 * them through cellValueOf.
 */
#include "platform/excel/sheet_data.h"

#include <algorithm>

#include "platform/excel/limits.h"

namespace excel {

SheetData::SheetData(std::string name, bool date1904, std::shared_ptr<const SharedStrings> sharedStrings)
    : name_(std::move(name)), date1904_(date1904), shared_(std::move(sharedStrings)) {}

void SheetData::push(int row, int column, Stored kind, double number, std::uint32_t text) {
    if (row < 1 || row > limits::kMaxRows || column < 1 || column > limits::kMaxColumns)
        throw Error("cell position outside the sheet in " + name_);
    if (cells_.size() >= limits::kMaxCells) throw Error("too many cells in sheet " + name_);
    const std::uint64_t key = keyOf(row, column);
    // Keys grow with row, then column, so a file in reading order never clears this; an equal key,
    // a repeated position, also forces the sort and deduplication in finish.
    if (!cells_.empty() && cells_.back().key >= key) sorted_ = false;
    cells_.push_back(Cell{key, number, text, kind});
}

std::uint32_t SheetData::pool(std::string_view text) {
    own_.append(text);
    // The index of the text just appended is the table's new size minus one, so the first pooled
    // text gets 0.
    return static_cast<std::uint32_t>(own_.size() - 1);
}

void SheetData::addNumber(int row, int column, double value) { push(row, column, Stored::Number, value, 0); }
void SheetData::addDateSerial(int row, int column, double serial) {
    push(row, column, Stored::DateSerial, serial, 0);
}
void SheetData::addText(int row, int column, std::string_view text) {
    push(row, column, Stored::OwnText, 0, pool(text));
}
void SheetData::addSharedText(int row, int column, std::uint32_t index) {
    if (!shared_ || index >= shared_->size())
        throw Error("shared string " + std::to_string(index) + " missing in sheet " + name_);
    push(row, column, Stored::SharedText, 0, index);
}
void SheetData::addLogical(int row, int column, bool value) {
    push(row, column, Stored::Logical, value ? 1 : 0, 0);
}
void SheetData::addError(int row, int column, std::string_view text) {
    push(row, column, Stored::Error, 0, pool(text));
}
void SheetData::addFormattedEmpty(int row, int column) { push(row, column, Stored::FormattedEmpty, 0, 0); }

// The readers' path: own and error texts are pooled, shared indices are checked against the table
// by addSharedText, and every other kind keeps only its number.
void SheetData::add(int row, int column, Stored kind, double number, std::uint32_t shared, std::string_view text) {
    switch (kind) {
        case Stored::OwnText:
        case Stored::Error:
            push(row, column, kind, 0, pool(text));
            break;
        case Stored::SharedText:
            addSharedText(row, column, shared);
            break;
        default:
            push(row, column, kind, number, 0);
            break;
    }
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
            // After the stable sort equal keys sit together in file order, so overwriting the kept
            // record with each later duplicate leaves the last one written.
            if (!unique.empty() && unique.back().key == cell.key)
                unique.back() = cell;
            else
                unique.push_back(cell);
        }
        cells_.swap(unique);
        sorted_ = true;
    }
    cells_.shrink_to_fit();
    own_.shrink();
    if (!cells_.empty()) {
        // The row sits above bit 16 of the key; with the records sorted, the first and last give
        // the lowest and highest row, all UsedRows needs.
        rows_.see(static_cast<int>(cells_.front().key >> 16));
        rows_.see(static_cast<int>(cells_.back().key >> 16));
    }
    usedRows_ = rows_.count();
}

CellValue SheetData::value(int row, int column) const {
    if (row < 1 || column < 1 || row > limits::kMaxRows || column > limits::kMaxColumns) return CellValue{};
    const std::uint64_t key = keyOf(row, column);
    std::size_t at;
    // Reading consecutive filled columns asks for the record after the last one read, so the
    // binary search is skipped.
    if (next_ < cells_.size() && cells_[next_].key == key) {
        at = next_;
    } else {
        at = static_cast<std::size_t>(
            std::lower_bound(cells_.begin(), cells_.end(), key,
                             [](const Cell& cell, std::uint64_t k) { return cell.key < k; }) -
            cells_.begin());
        if (at == cells_.size() || cells_[at].key != key) {
            // A miss also moves the hint to where the key would sit, so the following read of the
            // next filled cell can still hit it.
            next_ = at;
            return CellValue{};
        }
    }
    next_ = at + 1;
    const Cell& cell = cells_[at];
    std::string_view text;
    if (cell.kind == Stored::OwnText || cell.kind == Stored::Error) text = own_.at(cell.text);
    if (cell.kind == Stored::SharedText) text = shared_->at(cell.text);
    return cellValueOf(cell.kind, cell.number, text, date1904_);
}

}  // namespace excel
