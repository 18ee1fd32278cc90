#pragma once
// How the text made from a cell is read when its field wants a number (a
// date field's reading is in register_dates.h).
#include <string_view>

namespace dalvo {

// The number a text begins with: leading blanks, tabs, carriage returns and
// line feeds skipped, an optional sign, digits with at most one decimal point
// among them; 0 when no digit comes. A comma followed by exactly three digits
// inside the whole part is a thousands separator ("1,500.00" is 1500); any
// other comma ends the number ("1,5" is 1).
double numberFromText(std::string_view text);

}  // namespace dalvo
