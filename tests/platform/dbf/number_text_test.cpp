/*
 * Tests the conversion of numbers to and from field text. formatNumber is run over a table of
 * value, width and decimals cases: it must return text right-aligned in the width and rounded half
 * away from zero, or no value when the result would not fit. parseNumber is checked on padded,
 * signed, blank and non-numeric text, and the last two must read as zero.
 */
#include "platform/dbf/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>

#include "support/param_name.h"

namespace {

struct Case {
    double value;
    int width;
    int decimals;
    const char* text;  // nullptr: does not fit
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.value << " in N(" << c.width << "," << c.decimals << ")";
}

class FormatNumber : public ::testing::TestWithParam<Case> {};

TEST_P(FormatNumber, RightAlignedRoundedHalfAwayFromZero) {
    const Case& c = GetParam();
    const auto text = dbf::formatNumber(c.value, c.width, c.decimals);
    if (c.text == nullptr) {
        // The streamed *text is evaluated only when this expectation fails, which means a value
        // was returned, so the dereference never touches an empty optional.
        EXPECT_FALSE(text.has_value()) << *text;
    } else {
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatNumber,
    ::testing::Values(Case{1234.5, 17, 2, "          1234.50"}, Case{0, 17, 2, "             0.00"},
                      Case{1.005, 8, 2, "    1.01"}, Case{-1.005, 8, 2, "   -1.01"}, Case{2.5, 3, 0, "  3"},
                      Case{-2.5, 3, 0, " -3"}, Case{0.125, 5, 2, " 0.13"}, Case{-0.004, 6, 2, "  0.00"},
                      Case{0.1 + 0.2, 6, 2, "  0.30"}, Case{3.7654321, 12, 7, "   3.7654321"},
                      Case{99999, 5, 0, "99999"}, Case{99999.5, 5, 0, nullptr}, Case{-9999, 5, 0, "-9999"},
                      Case{-10000, 5, 0, nullptr}, Case{1000, 5, 2, nullptr}, Case{999.994, 6, 2, "999.99"},
                      Case{999.995, 6, 2, nullptr}, Case{12345678901234.0, 17, 2, "12345678901234.00"},
                      Case{123456789012345.0, 17, 2, nullptr}, Case{1e300, 20, 0, nullptr},
                      Case{NAN, 10, 2, nullptr}, Case{0.5, 1, 0, "1"}, Case{1e-20, 4, 2, "0.00"}),
    [](const auto& info) {
        std::ostringstream name;
        // The sign is spelled out, so a value and its negative get different names: 2.5 and -2.5
        // in N(3,0) give "2.5_in_3_0" and "minus_2.5_in_3_0" before paramName.
        name << (info.param.value < 0 ? "minus_" : "") << std::fabs(info.param.value) << "_in_" << info.param.width
             << "_" << info.param.decimals;
        return testing_support::paramName(name.str());
    });

TEST(ParseNumber, TolerantOfWhatOtherProgramsWrite) {
    EXPECT_DOUBLE_EQ(dbf::parseNumber("          1234.50"), 1234.5);
    EXPECT_DOUBLE_EQ(dbf::parseNumber("  147.8"), 147.8);  // decimals dropped to fit
    EXPECT_DOUBLE_EQ(dbf::parseNumber("-12"), -12.0);
    EXPECT_DOUBLE_EQ(dbf::parseNumber("+3.5 "), 3.5);
    EXPECT_DOUBLE_EQ(dbf::parseNumber("   -.5"), -0.5);
    EXPECT_DOUBLE_EQ(dbf::parseNumber("                 "), 0.0);
    EXPECT_DOUBLE_EQ(dbf::parseNumber("*****"), 0.0);
    EXPECT_DOUBLE_EQ(dbf::parseNumber("abc"), 0.0);
}

}  // namespace
