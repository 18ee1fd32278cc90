/*
 * Turns a stored cell into the delivered value and works out the used row count; date serials go
 * through dateCellValue, and FormattedEmpty keeps the default, empty value.
 */
#include "platform/excel/stored_cell.h"

#include <string>

#include "platform/excel/limits.h"
#include "platform/excel/serial_date.h"

namespace excel {

CellValue cellValueOf(Stored kind, double number, std::string_view text, bool date1904) {
    CellValue value;
    switch (kind) {
        case Stored::Number:
            value.kind = Kind::Number;
            value.number = number;
            break;
        case Stored::DateSerial:
            return dateCellValue(number, date1904);
        case Stored::OwnText:
        case Stored::SharedText:
            value.kind = Kind::Text;
            value.text = std::string(text);
            break;
        case Stored::Logical:
            value.kind = Kind::Logical;
            value.logical = number != 0;
            break;
        case Stored::Error:
            value.kind = Kind::Error;
            value.text = std::string(text);
            break;
        case Stored::FormattedEmpty:
            break;
    }
    return value;
}

void UsedRows::declare(int first, int last) {
    // An inverted range, one starting before row 1 or ending past the sheet is ignored, leaving
    // any earlier declaration in place.
    if (first >= 1 && last >= first && last <= limits::kMaxRows) {
        declaredFirst = first;
        declaredLast = last;
    }
}

int UsedRows::count() const {
    if (firstSeen == 0) return 0;
    int first = firstSeen, last = lastSeen;
    // Example: cells in rows 3 to 7 with a declared 1 to 10 give 10; a declared 4 to 10 misses row
    // 3, so the cells give 5.
    if (declaredFirst != 0 && declaredFirst <= firstSeen && declaredLast >= lastSeen) {
        first = declaredFirst;
        last = declaredLast;
    }
    return last - first + 1;
}

}  // namespace excel
