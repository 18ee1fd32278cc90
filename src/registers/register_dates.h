#pragma once
// A register row's dates, from the workbook cell to the posted voucher line:
// every rule of the import and the postings about them is here, and the
// report of a row that cannot post beside it (voucher_date_check.h).
//
// The road of a date:
// - The spreadsheet layer hands a date-formatted cell over as a date, the
//   time of day apart (excel/serial_date.h turns the workbook's serial
//   number into it, in the 1900 or the 1904 system). Any other cell is a
//   number, a text, a logical or an error.
// - The import stores a date cell's day into a date field. Any other cell
//   becomes a text first (cell_text.h), and the field takes the date that
//   text reads as, or the empty date (dateOfCellText).
// - The voucher date's cell also gives the row's month text, stored in mesv
//   (monthText).
// - The posting takes the row's posting month from its origin, its voucher
//   date and that month text (postingMonth). It posts a row only with a
//   voucher date of the calendar and a posting month whose totals the chart
//   keeps (isPostableVoucherDate); the voucher date goes to every line's
//   fecha.
#include <string>
#include <string_view>

#include "platform/rt/date.h"

namespace dalvo {

// The date a date field takes from the text made from its cell: the day,
// month and year it reads as (a date cell's text is dd/mm/yyyy), or the
// empty date.
rt::Date dateOfCellText(std::string_view text);

// The month text of the voucher date, from the text made from its cell: when
// the cell held a text that reads as a valid date (day, month, year), that
// date's month in two digits; otherwise the 4th and 5th characters of the
// text (fewer, or none, when it is shorter). A date cell's text is
// dd/mm/yyyy, so it gives its month either way.
std::string monthText(std::string_view cellText, bool cellWasText);

// The posting month of a register row, the month whose totals its voucher
// lines feed and which they carry in mesv: "00" for an opening voucher
// (origin "00") dated in January, "13" for a closing voucher (origin "95")
// dated in December, otherwise the row's month text as the import stored it.
// Both characters of the origin and of the month are compared exactly; an
// empty voucher date has no month.
std::string postingMonth(std::string_view origin, const rt::Date& voucherDate, std::string_view monthText);

// The posting months whose totals zel_plan keeps: "00" (opening), "01" to
// "12", "13" (closing).
bool isPostingMonth(std::string_view month);

// True when a row with this voucher date and posting month is to be posted.
// Otherwise its voucher lines would stand in zel_vou while no account total
// moved, and the lines and the totals would no longer agree.
bool isPostableVoucherDate(const rt::Date& voucherDate, std::string_view postingMonth);

}  // namespace dalvo
