// The conversions a cell goes through on its way into the work table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "registers/cell_text.h"
#include "registers/decimal_text.h"
#include "registers/reading_rules.h"
#include "registers/register_dates.h"

namespace {

using dalvo::NumberRule;

// Several of these values (2.675, 1.005, 18.005, 9.995) have no exact binary form and lie just
// below their halfway point as doubles, yet each is expected to round up. The cases therefore
// require rounding that follows the shown decimal digits rather than the raw binary value. A
// negative value that rounds to zero loses its sign (-0.004 gives "0.00"), while -0.005 keeps it
// as "-0.01".
TEST(DecimalText, RoundsHalfAwayFromZeroAtTheShownPrecision) {
    // One row of the table: the input value, the number of places after the point, and the exact
    // text expected.
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const std::vector<Case> cases = {
        {123, 2, "123.00"},        {2.675, 2, "2.68"},     {1.005, 2, "1.01"},    {100.555, 2, "100.56"},
        {18.005, 2, "18.01"},      {-2.675, 2, "-2.68"},   {2.5, 0, "3"},         {-2.5, 0, "-3"},
        {0.5, 0, "1"},             {0.49, 0, "0"},         {-0.004, 2, "0.00"},   {-0.005, 2, "-0.01"},
        {3.25, 7, "3.2500000"},    {0.00000005, 7, "0.0000001"}, {0.000000049, 7, "0.0000000"},
        {99999.5, 0, "100000"},    {9.995, 2, "10.00"},    {20123456789.0, 0, "20123456789"},
        {12345678901234.56, 2, "12345678901234.56"},       {1e20, 0, "100000000000000000000"},
        {0, 2, "0.00"},            {-0.0, 0, "0"},         {60.6, 0, "61"},       {1234.5, 2, "1234.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(dalvo::decimalText(c.value, c.decimals), c.text) << c.value;
    // A NaN produces zero written at the requested precision, not "nan".
    EXPECT_EQ(dalvo::decimalText(std::numeric_limits<double>::quiet_NaN(), 2), "0.00");
    // roundedTo returns a double rather than text. 6.125 is exact in binary, so this is a true
    // halfway case, and it goes away from zero to 6.13.
    EXPECT_EQ(dalvo::roundedTo(6.125, 2), 6.13);
    // Away from zero holds for negatives too: -1.0000000501 at seven places becomes -1.0000001,
    // not -1.0000000.
    EXPECT_EQ(dalvo::roundedTo(-1.0000000501, 7), -1.0000001);
}

// TwoDigits pads to two characters ("07"), rounds first (1.5 gives "02"), and keeps only the first
// two characters of a longer text. So 123 gives "12" and -12 gives "-1", while -5 already fits as
// "-5". Whole and Decimals2 round half away from zero: -3.5 gives "-4" and -0.125 gives "-0.13".
TEST(NumberRuleText, ByRule) {
    struct Case {
        double value;
        NumberRule rule;
        const char* text;
    };
    const std::vector<Case> cases = {
        {7, NumberRule::TwoDigits, "07"},      {0, NumberRule::TwoDigits, "00"},
        {1.5, NumberRule::TwoDigits, "02"},    {123, NumberRule::TwoDigits, "12"},
        {-5, NumberRule::TwoDigits, "-5"},     {-12, NumberRule::TwoDigits, "-1"},
        {42, NumberRule::Whole, "42"},         {-3.5, NumberRule::Whole, "-4"},
        {12345.4, NumberRule::Whole, "12345"}, {3.3, NumberRule::Decimals7, "3.3000000"},
        {123, NumberRule::Decimals2, "123.00"}, {-0.125, NumberRule::Decimals2, "-0.13"},
    };
    for (const auto& c : cases) EXPECT_EQ(dalvo::numberRuleText(c.value, c.rule), c.text) << c.value;
}

// Only a leading number is read. Any mix of space, tab, CR and LF before it is skipped, and an
// optional sign is allowed. Reading stops at the first character that cannot continue the number,
// so "12abc" gives 12 and a second point ends it ("1.2.3" gives 1.2). A sign with no digits, or a
// space after the sign, gives 0.
TEST(NumberFromText, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // "1.500,00" gives 1.5 because the point starts the fraction and the comma then ends it.
    // "1,5000" gives 1 because four digits follow the comma, not three.
    const std::vector<Case> cases = {
        {"12.50", 12.5},       {"  \t\r\n-3.5x", -3.5}, {"+4", 4},        {"-", 0},
        {"abc", 0},            {"", 0},                 {"12abc", 12},    {"1.2.3", 1.2},
        {".5", 0.5},           {"7.", 7},               {"- 5", 0},       {"1 500", 1},
        // thousands separators: a comma followed by exactly three digits in the whole part
        {"1,500.00", 1500},    {"1,500", 1500},         {"1,500,000.25", 1500000.25},
        {"-2,000.10", -2000.1}, {"12,345x", 12345},
        // any other comma ends the number
        {"1,5", 1},            {"1,50", 1},             {"1,5000", 1},    {",500", 0},
        {"1.500,00", 1.5},     {"1,50a0", 1},           {"1,,500", 1},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so sums such as 1500000.25 and
    // -2000.1 compare even if the parse accumulates digits one by one.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(dalvo::numberFromText(c.text), c.value) << '"' << c.text << '"';
}

// cellWasText tells whether the cell held text or a value whose text was produced. Valid dates are
// read day first, so "5/3/2016" gives month "03". A text that is not a valid date falls back to
// the characters at index 3 and 4 by position. "31/02/2016" gives "02" that way, "2016-03-05"
// gives "6-", and a text shorter than five characters gives what is there ("abcd" gives "d", "abc"
// gives "").
TEST(MonthText, FromTheVoucherDateText) {
    struct Case {
        const char* text;
        bool cellWasText;
        const char* month;
    };
    const std::vector<Case> cases = {
        // a text that reads as a date gives that date's month
        {"5/3/2016", true, "03"},     {"15-11-16", true, "11"},   {"1/12/2017", true, "12"},
        // a date cell's text
        {"05/03/2016", false, "03"},
        // otherwise the 4th and 5th characters, whatever they are
        {"42000.00", false, "00"},    {"hello", true, "lo"},      {"31/02/2016", true, "02"},
        {"2016-03-05", true, "6-"},   {"abcd", true, "d"},        {"abc", true, ""},
        {" ", false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dalvo::monthText(c.text, c.cellWasText), c.month) << c.text;
}

// The two ends are trimmed differently. Every kind of whitespace is stripped from the front, but
// only spaces from the back, so a trailing tab survives ("x\t"). Inner runs of spaces are kept,
// and an all-blank text becomes empty.
TEST(CellText, TrimsLeadingWhitespaceAndTrailingBlanks) {
    EXPECT_EQ(dalvo::trimmedCellText("  \t\r\n x  "), "x");
    EXPECT_EQ(dalvo::trimmedCellText("x\t"), "x\t");
    EXPECT_EQ(dalvo::trimmedCellText("a  b "), "a  b");
    EXPECT_EQ(dalvo::trimmedCellText("   "), "");
}

// Builds a Text cell; the cell's other members keep their defaults.
excel::CellValue text(const char* t) {
    excel::CellValue v;
    v.kind = excel::Kind::Text;
    v.text = t;
    return v;
}

// A row ends the data only when it holds a Text cell that, after leading whitespace, starts with
// upper-case "FIN". Anything may follow ("FINAL", "FIN x"). Lower or mixed case, a space inside
// ("FI N"), text before it, a number cell and a default-constructed cell never end the rows.
TEST(CellText, RowsEndAtATextBeginningWithCapitalFin) {
    struct Case {
        excel::CellValue value;
        bool ends;
    };
    // A Number cell holding 0 must not end the rows, even though its text form could be compared.
    excel::CellValue number;
    number.kind = excel::Kind::Number;
    number.number = 0;
    const std::vector<Case> cases = {
        {text("FIN"), true},   {text("FINAL"), true}, {text("  FIN"), true}, {text("\t\nFIN x"), true},
        {text("FIN "), true},  {text("fin"), false},  {text("Fin"), false},  {text("FI"), false},
        {text(""), false},     {text("FI N"), false}, {text("X FIN"), false}, {number, false},
        {excel::CellValue{}, false},
    };
    // The message prints value.text, which is empty for the number and default cells.
    for (const auto& c : cases) EXPECT_EQ(dalvo::endsRows(c.value), c.ends) << '"' << c.value.text << '"';
}

// A default-constructed cell yields no value at all, which sets an empty cell apart from a cell
// holding empty text. Numbers follow the rule passed in. Dates are written DD/MM/YYYY. A logical
// cell becomes a single space whatever its value. Text is trimmed but ignores the rule, so "7"
// stays "7" under TwoDigits.
TEST(CellText, ByKindOfValue) {
    EXPECT_FALSE(dalvo::cellText(excel::CellValue{}, NumberRule::Decimals2).has_value());

    excel::CellValue number;
    number.kind = excel::Kind::Number;
    number.number = 7;
    EXPECT_EQ(dalvo::cellText(number, NumberRule::TwoDigits), "07");
    EXPECT_EQ(dalvo::cellText(number, NumberRule::Decimals2), "7.00");

    excel::CellValue date;
    date.kind = excel::Kind::Date;
    date.date = rt::Date::fromYmd(2016, 3, 5);
    EXPECT_EQ(dalvo::cellText(date, NumberRule::Decimals2), "05/03/2016");

    // A date with a time of day gives its day as well; the time is dropped.
    excel::CellValue dateTime;
    dateTime.kind = excel::Kind::DateTime;
    dateTime.date = rt::Date::fromYmd(2016, 7, 9);
    // The time members are filled in as a real date-time cell would have them; only the date
    // member shows up in the result.
    dateTime.dayFraction = 0.4375;
    dateTime.number = 42560.4375;
    EXPECT_EQ(dalvo::cellText(dateTime, NumberRule::Decimals2), "09/07/2016");

    excel::CellValue logical;
    logical.kind = excel::Kind::Logical;
    logical.logical = true;
    EXPECT_EQ(dalvo::cellText(logical, NumberRule::Whole), " ");

    EXPECT_EQ(dalvo::cellText(text("  Comercial  "), NumberRule::Decimals2), "Comercial");
    EXPECT_EQ(dalvo::cellText(text("7"), NumberRule::TwoDigits), "7");
}

}  // namespace
