#pragma once
// Rounding of posted amounts: to a number of decimals, a half away from zero,
// on the decimal digits the amount stands for (the run-time's decimal
// rounding), so that 2.675, held as 2.67499999..., posts as 2.68.
#include "platform/rt/decimal_rounding.h"

namespace dalvo {

using rt::roundHalfAway;

// A sum of work-table amounts, which carry two decimals: the exact decimal
// sum, without the binary remainder that adding doubles leaves
// (0.10 + 0.20 posts as 0.30).
template <typename... Amounts>
double amountSum(Amounts... amounts) {
    return roundHalfAway((0.0 + ... + amounts), 2);
}

}  // namespace dalvo
