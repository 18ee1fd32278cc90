#pragma once
// The report of a register row that is not posted for its voucher date (the
// rule is isPostableVoucherDate in register_dates.h).
#include <string_view>

#include "core/context.h"
#include "platform/dbf/table.h"
#include "platform/rt/date.h"

namespace dalvo {

// True when the current row of the work table `workTable` is to be posted.
// Otherwise the run-time error report names the row of the workbook and its
// voucher-date cell; Default skips the row, Quit ends the run.
bool hasPostableVoucherDate(Context& ctx, std::string_view workTable, const dbf::Table& row,
                            const rt::Date& voucherDate, std::string_view postingMonth);

}  // namespace dalvo
