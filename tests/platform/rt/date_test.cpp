/*
 * Checks how rt::Date reads text and converts. Text is read as day, month, year. Impossible dates,
 * year-first text and too few parts give the empty date, whose text keeps its slashes, and
 * two-digit years land in the 1900s. The second test round-trips the eight-digit dtos form, treats
 * blanks and zeros as empty, and steps by Julian day numbers.
 */
#include <gtest/gtest.h>

#include "platform/rt/date.h"

namespace {

TEST(Date, TextIsReadAsDayMonthYear) {
    struct Case {
        const char* text;
        const char* expected;  // dd/mm/yyyy, or the empty date's text
    } cases[] = {
        {"5/3/2016", "05/03/2016"},    {"15-03-2016", "15/03/2016"}, {"15/03/16", "15/03/1916"},
        {"2016/03/05", "  /  /    "},  {"31/02/2016", "  /  /    "}, {"29/02/2016", "29/02/2016"},
        {"29/02/1900", "  /  /    "},  {"x 1.2.2000 y", "01/02/2000"}, {"", "  /  /    "},
        {"5/3", "  /  /    "},         {"01/01/0", "01/01/1900"},
    };
    // "x 1.2.2000 y" skips the words around the date and reads 1 February 2000. 29/02/1900 is
    // empty because 1900 is not a leap year.
    for (const auto& c : cases) EXPECT_EQ(rt::Date::fromText(c.text).toText(), c.expected) << c.text;
}

TEST(Date, DbfTextRoundTripsAndBlanksAreEmpty) {
    const rt::Date d = rt::Date::fromYmd(2016, 3, 5);
    EXPECT_EQ(d.dtos(), "20160305");
    EXPECT_EQ(rt::Date::fromDtos("20160305"), d);
    EXPECT_TRUE(rt::Date::fromDtos("        ").empty());
    EXPECT_TRUE(rt::Date::fromDtos("00000000").empty());
    EXPECT_EQ(rt::Date().dtos(), "        ");
    EXPECT_EQ(d.day(), 5);
    EXPECT_EQ(d.month(), 3);
    EXPECT_EQ(d.year(), 2016);
    // Adding 365 days to 5 March 2016 reaches 5 March 2017, since February 2017 has no 29th.
    EXPECT_EQ(rt::Date::fromJulian(d.julian() + 365).toText(), "05/03/2017");
}

}  // namespace
