// Rounding half away from zero on the decimal a number stands for: the ties
// typed, the ties that arithmetic leaves a unit in the last place beside,
// amounts of any size, and the sign of zero.
#include "platform/rt/decimal_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Case {
    double value;
    int decimals;
    const char* text;
};

TEST(DecimalRounding, TiesRoundAwayFromZeroOnTheDecimalDigits) {
    const std::vector<Case> cases = {
        // Ties held exactly in binary.
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {-0.5, 0, "-1"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        // Typed ties whose binary value lies just below the half.
        {1.005, 2, "1.01"},
        {-1.005, 2, "-1.01"},
        {2.675, 2, "2.68"},
        {0.285, 2, "0.29"},
        {0.565, 2, "0.57"},
        {8.075, 2, "8.08"},
        {100.555, 2, "100.56"},
        {3.12345675, 7, "3.1234568"},
        {-3.12345675, 7, "-3.1234568"},
        {0.00000005, 7, "0.0000001"},
        // Next to a tie but not on it.
        {0.49, 0, "0"},
        {0.0049, 2, "0.00"},
        {2.6749999999, 2, "2.67"},
        {1.23499999999999, 2, "1.23"},
        {0.000000049, 7, "0.0000000"},
        // A carry through nines.
        {9.995, 2, "10.00"},
        {99999.5, 0, "100000"},
        {2.99999995, 7, "3.0000000"},
        // Ties reached by arithmetic, a unit in the last place beside the decimal.
        {2.60 * 2.925, 2, "7.61"},
        {67.35 * 0.1, 2, "6.74"},
        {1.15 * 3, 1, "3.5"},
        {0.60 / 1.6, 2, "0.38"},
        {0.1 + 0.2, 2, "0.30"},
        {10 / 3.25, 2, "3.08"},
        // Amounts of any size keep their cents.
        {50000000000.0, 2, "50000000000.00"},
        {987654321098.765, 2, "987654321098.77"},
        {12345678901234.56, 2, "12345678901234.56"},
        {1e20, 0, "100000000000000000000"},
        {1234.5, 2, "1234.50"},
        // Zero, its sign, and what rounds to it.
        {0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.005, 2, "-0.01"},
        {1e-20, 2, "0.00"},
        // No decimals asked for below 0.
        {2.5, -1, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_EQ(rt::roundedDecimalText(c.value, c.decimals), c.text);
        // The number is the one its text reads as.
        EXPECT_EQ(rt::roundHalfAway(c.value, c.decimals), std::stod(c.text));
    }
}

TEST(DecimalRounding, ZeroIsPositiveAndNonNumbersPassThrough) {
    EXPECT_FALSE(std::signbit(rt::roundHalfAway(-0.0, 2)));
    EXPECT_FALSE(std::signbit(rt::roundHalfAway(-0.004, 2)));
    EXPECT_TRUE(std::isnan(rt::roundHalfAway(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(rt::roundHalfAway(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(rt::roundedDecimalText(std::numeric_limits<double>::quiet_NaN(), 2), "0.00");
    EXPECT_EQ(rt::roundedDecimalText(std::numeric_limits<double>::infinity(), 0), "0");
}

// The decimal a whole number of units stands for, rounded half away from
// zero by integer arithmetic: numerator / denominator units of 10^-decimals.
std::string exactRounding(std::int64_t numerator, std::int64_t denominator, int decimals) {
    const bool negative = numerator < 0;
    const std::int64_t magnitude = negative ? -numerator : numerator;
    const std::int64_t units = (2 * magnitude + denominator) / (2 * denominator);
    std::string digits = std::to_string(units);
    if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    std::string text = negative && units != 0 ? "-" : "";
    text += digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) text += "." + digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    return text;
}

// Every amount with three decimals up to 200, either sign, to two places.
TEST(DecimalRounding, EveryTypedAmountAsIntegerArithmeticRoundsIt) {
    int wrong = 0;
    for (std::int64_t thousandths = -200000; thousandths <= 200000 && wrong < 5; ++thousandths) {
        const double value = static_cast<double>(thousandths) / 1000;
        const std::string expected = exactRounding(thousandths, 10, 2);
        if (rt::roundedDecimalText(value, 2) != expected) {
            ++wrong;
            ADD_FAILURE() << value << " gives " << rt::roundedDecimalText(value, 2) << ", not " << expected;
        }
    }
}

// Amounts converted at an exchange rate: a debit in cents times a rate of four
// decimals, and divided by a rate whose quotients end in a half.
TEST(DecimalRounding, ConvertedAmountsAsIntegerArithmeticRoundsThem) {
    int wrong = 0;
    for (std::int64_t cents = 1; cents < 400000 && wrong < 5; cents += 37) {
        for (std::int64_t rate = 10000; rate < 40000 && wrong < 5; rate += 1117) {
            const double product = (static_cast<double>(cents) / 100) * (static_cast<double>(rate) / 10000);
            const std::string expected = exactRounding(cents * rate, 10000, 2);
            if (rt::roundedDecimalText(product, 2) != expected) {
                ++wrong;
                ADD_FAILURE() << cents << "c x " << rate << " gives " << rt::roundedDecimalText(product, 2) << ", not "
                              << expected;
            }
        }
        for (const std::int64_t thousandths : {1600, 2500, 3200, 8000}) {
            const double quotient = (static_cast<double>(cents) / 100) / (static_cast<double>(thousandths) / 1000);
            const std::string expected = exactRounding(cents * 1000, thousandths, 2);
            if (rt::roundedDecimalText(quotient, 2) != expected) {
                ++wrong;
                ADD_FAILURE() << cents << "c / " << thousandths << " gives " << rt::roundedDecimalText(quotient, 2)
                              << ", not " << expected;
            }
        }
    }
}

}  // namespace
