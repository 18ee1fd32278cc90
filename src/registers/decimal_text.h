#pragma once
// Numbers written with a fixed count of decimals, rounded as the register
// rules want: a half rounds away from zero, on the digits as typed, so an
// amount typed as 2.675 rounds to 2.68 although its binary value lies just
// below (the run-time's decimal rounding).
#include <string>

namespace dalvo {

// "-12.35": a leading minus when the rounded number is negative, no blanks,
// no group separators, exactly `decimals` digits after the point (no point
// when 0). Not-a-number and infinities give the text of 0.
std::string decimalText(double value, int decimals);

// The number rounded to `decimals` places, half away from zero; 0 for
// not-a-number and infinities.
double roundedTo(double value, int decimals);

}  // namespace dalvo
