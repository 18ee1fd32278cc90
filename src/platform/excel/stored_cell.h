#pragma once
// What a workbook file holds in one cell, as the readers pass it on, and the
// value the automation interface delivers for it.
#include <cstdint>
#include <string_view>

#include "platform/excel/application.h"

namespace excel {

enum class Stored : std::uint8_t { Number, DateSerial, OwnText, SharedText, Logical, Error, FormattedEmpty };

// number: Number, DateSerial (the workbook's own date system), Logical 0/1;
// text: OwnText, SharedText, Error (code page 437).
CellValue cellValueOf(Stored kind, double number, std::string_view text, bool date1904);

// Where the sheet readers put the cells they find, in file order.
class CellSink {
public:
    virtual ~CellSink() = default;
    // shared: the index into the shared string table of a SharedText cell;
    // text: the characters of an OwnText or Error cell.
    virtual void add(int row, int column, Stored kind, double number, std::uint32_t shared,
                     std::string_view text) = 0;
    // The used range the file declares (first and last row).
    virtual void declareUsedRows(int firstRow, int lastRow) = 0;
    // False when only the positions and kinds matter: texts may then come
    // empty (numbers are still read, so that a malformed one is found).
    virtual bool keepsValues() const { return true; }
};

// UsedRange.Rows.Count from the rows that hold cells and the range the file
// declares: the declared range counts when it holds every cell seen, as the
// spreadsheet keeps a range that formatting widened; otherwise the cells
// decide. 0 when no cell was seen.
struct UsedRows {
    int firstSeen = 0, lastSeen = 0;  // 0 while no cell was seen
    int declaredFirst = 0, declaredLast = 0;  // 0 when the file declares none
    void see(int row) {
        if (firstSeen == 0 || row < firstSeen) firstSeen = row;
        if (row > lastSeen) lastSeen = row;
    }
    void declare(int first, int last);
    int count() const;
};

}  // namespace excel
