/*
 * Reports a register row whose voucher date cannot post. The report names the workbook row and,
 * when the work table belongs to a known register, the cell of its fecha column. It goes to the
 * error context as a data error, and the caller gets false.
 */
#include "registers/voucher_date_check.h"

#include <string>

#include "registers/register_dates.h"
#include "registers/register_layout.h"

namespace dalvo {

bool hasPostableVoucherDate(Context& ctx, std::string_view workTable, const dbf::Table& row,
                            const rt::Date& voucherDate, std::string_view postingMonth) {
    if (isPostableVoucherDate(voucherDate, postingMonth)) return true;

    // The import copies the workbook's rows from row 2 on, one record each.
    const std::string sheetRow = std::to_string(row.recNo() + 1);
    const RegisterLayout* layout = registerOf(workTable);
    const std::string column = layout ? columnOf(*layout, "fecha") : std::string();
    // fecha is filled by column C in both layouts, so record 5 gives "cell C6".
    const std::string cell = column.empty() ? "the voucher-date cell" : "cell " + column + sheetRow;
    std::string description = "Row " + sheetRow + ": the voucher date in " + cell;
    description += voucherDate.empty() ? " is no date of the calendar"
                                       : " gives no posting month (\"" + std::string(postingMonth) + "\")";
    description += "; the document is not posted";
    // The operation names the record number itself, one less than the sheet row.
    const std::string operation = std::string(workTable) + " record " + std::to_string(row.recNo()) + ", fecha";
    // Nothing changes the row between two attempts: Default or Quit.
    ctx.errors.raise({rt::ErrorKind::Data, "EXCEL", 0, description, operation, false, true});
    return false;
}

}  // namespace dalvo
