#pragma once
// The fixed layout of a register: the workbook's columns in order (header
// text, the work-table field that receives the column and the rules by which a
// cell becomes that field's value), the work table's structure, the review
// window's columns, the names of the workbook and the work table, and the
// template's column widths. The purchase and the sales register differ only
// in these tables; every routine that reads, writes or shows a register
// follows them. Each register writes them as one list of its fields, from
// which all of them are taken.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"

namespace dalvo {

// How a cell holding a number becomes text.
enum class NumberRule {
    Whole,      // rounded to a whole number: "-12"
    TwoDigits,  // whole, padded with "0" on the left to two characters, cut to two: "07"
    Decimals7,  // exactly 7 decimals: "3.2500000"
    Decimals2,  // exactly 2 decimals: "123.00"
};

// How the text made from a cell is stored into the column's field.
enum class FieldRule {
    Text,          // as it is, cut or padded to the width
    UpperText,     // a to z upper-cased, then as text
    Number,        // the number the text begins with, rounded to the field's decimals
    Date,          // the date the text gives (day, month, year)
    DateAndMonth,  // as Date, and the month text goes into the month field
};

struct RegisterColumn {
    std::string_view header;  // row 1 text, blanks included
    std::string_view field;   // work-table field
    NumberRule numberRule;
    FieldRule fieldRule;
};

// How the review window shows a field.
enum class ReviewRule {
    AsStored,       // the stored characters, trailing blanks dropped
    Date,           // "99/99/99": dd/mm/yyyy, the empty date as "  /  /    "
    Amount,         // "@Z 99,999,999.99"
    VoucherNumber,  // "@Z 9999"
    ExchangeRate,   // "@Z 9999.9999"
};

struct ReviewColumn {
    std::string_view header;  // blanks included
    std::string_view field;   // work-table field shown
    ReviewRule rule;
};

// A column width of the template: fitted to its header, or a set width.
// Columns not listed keep the new workbook's default width.
struct TemplateWidth {
    int column;      // 1-based
    bool fitted;     // AutoFit
    double width;    // ColumnWidth when not fitted
};

struct RegisterLayout {
    std::string_view workbookBase;    // "compraAPP": workbook file name without extension
    std::string_view shellParameter;  // the name handed to "excel.exe" to open the workbook
    std::string_view workTable;       // file name (without .dbf) and the name it is opened under
    std::string_view monthField;      // receives the month text of the voucher date
    std::vector<RegisterColumn> columns;  // from column A on
    dbf::Structure structure;             // the work table's fields, in order
    std::vector<ReviewColumn> reviewColumns;    // the review window's, from the left
    std::vector<TemplateWidth> templateWidths;  // ascending column order
};

const RegisterLayout& purchaseRegister();
const RegisterLayout& salesRegister();

// The register whose work table has that name (letter case ignored);
// nullptr for any other table.
const RegisterLayout* registerOf(std::string_view workTable);

// The workbook column ("C") that fills a field of the register's work table;
// empty when no column does.
std::string columnOf(const RegisterLayout& layout, std::string_view field);

// "A", "B" ... "Z", "AA" ... for a 1-based column number.
std::string columnLetters(int column);

}  // namespace dalvo
