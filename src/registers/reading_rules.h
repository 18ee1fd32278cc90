#pragma once
// How the text made from a cell is read when its field wants a number or a
// date, and the month text that goes with the voucher date.
#include <string>
#include <string_view>

namespace dalvo {

// The number a text begins with: leading blanks, tabs, carriage returns and
// line feeds skipped, an optional sign, digits with at most one decimal point
// among them; 0 when no digit comes. A comma followed by exactly three digits
// inside the whole part is a thousands separator ("1,500.00" is 1500); any
// other comma ends the number ("1,5" is 1).
double numberFromText(std::string_view text);

// The month text of the voucher date, from the text made from its cell: when
// the cell held a text that reads as a valid date (day, month, year), that
// date's month in two digits; otherwise the 4th and 5th characters of the
// text (fewer, or none, when it is shorter). A date cell's text is
// dd/mm/yyyy, so it gives its month either way.
std::string monthText(std::string_view cellText, bool cellWasText);

}  // namespace dalvo
