#pragma once
// Rounding to a count of decimals, a half away from zero, as a person rounds
// the number written down: on its decimal digits, not on its binary value.
// An amount typed as 2.675 is held as 2.67499999...; it still rounds to 2.68.
//
// The digits a number stands for are the shortest decimal that reads back as
// it: the digits typed, or those a workbook holds. A product or a quotient of
// such numbers may land a few units in the last binary place beside the
// decimal it stands for (2.60 x 2.925 gives 7.6049999999999995, not 7.605);
// a number that needs sixteen or more digits, and lies within a few units in
// the last place of a fifteen-digit decimal, stands for that decimal. Numbers
// of up to fifteen digits are never moved, so an amount of any size keeps its
// cents.
#include <string>

namespace rt {

// "-12.35": the rounded number with exactly `decimals` digits after the point
// (no point when 0), a leading minus when the result is below zero, no blanks,
// no group separators; the same text whatever the process's locale. A count
// below 0 counts as 0; not-a-number and infinities give the text of 0.
std::string roundedDecimalText(double value, int decimals);

// The number nearest that text. Not-a-number and infinities come back as they
// are; a result of zero is +0.
double roundHalfAway(double value, int decimals);

}  // namespace rt
