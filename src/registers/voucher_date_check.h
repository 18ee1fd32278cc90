#pragma once
// A register row is posted only when its voucher date is a day of the
// calendar and its posting month one whose account totals the chart keeps:
// otherwise its voucher lines would stand in zel_vou while no account total
// moved, and the lines and the totals would no longer agree.
#include <string_view>

#include "core/context.h"
#include "platform/dbf/table.h"
#include "platform/rt/date.h"

namespace dalvo {

// True when a row with this voucher date and posting month is to be posted.
bool isPostableVoucherDate(const rt::Date& voucherDate, std::string_view postingMonth);

// True when the current row of the work table `workTable` is to be posted.
// Otherwise the run-time error report names the row of the workbook and its
// voucher-date cell; Default skips the row, Quit ends the run.
bool hasPostableVoucherDate(Context& ctx, std::string_view workTable, const dbf::Table& row,
                            const rt::Date& voucherDate, std::string_view postingMonth);

}  // namespace dalvo
