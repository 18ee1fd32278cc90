/*
 * Thin wrappers over the run-time's decimal rounding; roundedTo maps not-a-number and infinities
 * to 0 before rounding.
 */
#include "registers/decimal_text.h"

#include <cmath>

#include "platform/rt/decimal_rounding.h"

namespace dalvo {

std::string decimalText(double value, int decimals) { return rt::roundedDecimalText(value, decimals); }

double roundedTo(double value, int decimals) { return std::isfinite(value) ? rt::roundHalfAway(value, decimals) : 0.0; }

}  // namespace dalvo
