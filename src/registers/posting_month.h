#pragma once
// The posting month of a register row: the month whose totals its voucher
// lines feed and which they carry in mesv.
#include <string>
#include <string_view>

#include "platform/rt/date.h"

namespace dalvo {

// "00" for an opening voucher (origin "00") dated in January, "13" for a
// closing voucher (origin "95") dated in December, otherwise the row's month
// text as the import stored it. Both characters of the origin and of the
// month are compared exactly; an empty voucher date has no month.
std::string postingMonth(std::string_view origin, const rt::Date& voucherDate, std::string_view monthText);

// The posting months whose totals zel_plan keeps: "00" (opening), "01" to
// "12", "13" (closing).
bool isPostingMonth(std::string_view month);

}  // namespace dalvo
