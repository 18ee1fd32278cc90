#pragma once
// Rounding of posted amounts: to a number of decimals, a half away from zero.
// Amounts are decimal values held in binary doubles, so 2.675 arrives as
// 2.67499999...; the nudge of a few units in the last place before rounding
// makes such a value round as its decimal text says.
#include <cmath>

namespace dalvo {

inline double roundHalfAway(double value, int decimals) {
    if (value == 0.0 || !std::isfinite(value)) return value;
    const double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    scaled += std::copysign(std::fabs(scaled) * 1e-13, scaled);
    const double rounded = std::round(scaled) / scale;
    return rounded == 0.0 ? 0.0 : rounded;  // no negative zero
}

}  // namespace dalvo

namespace dalvo {

// A sum of work-table amounts, which carry two decimals: the exact decimal
// sum, without the binary remainder that adding doubles leaves
// (0.10 + 0.20 posts as 0.30).
template <typename... Amounts>
double amountSum(Amounts... amounts) {
    return roundHalfAway((0.0 + ... + amounts), 2);
}

}  // namespace dalvo
