/*
 * Checks kit::transform, which shows a stored text, a date or a number through a picture string,
 * against fixed expected texts. It also checks kit::transformPlaces, which gives one place
 * character for each column a picture can fill. Each Case pairs a value with a picture and the
 * exact text expected, and the first parametrised test compares them one at a time. A second suite
 * shows sample values through a picture and requires each character to fit the matching place, as
 * fitsPlace judges it. A plain test checks that every picture keeps a fixed width and that
 * repeated calls agree.
 */
#include <gtest/gtest.h>

#include "platform/kit/picture_format.h"
#include "support/param_name.h"

namespace {

// One expectation: the value to show, the picture it goes through, and the text transform must
// return, blanks included.
struct Case {
    kit::PictureValue value;
    const char* picture;
    const char* shown;
};

// gtest finds this through argument-dependent lookup, so it must stay in the same namespace as
// Case; it prints a failing case by its picture and expected text.
void PrintTo(const Case& c, std::ostream* os) {
    *os << "picture \"" << c.picture << "\" shows \"" << c.shown << "\"";
}

class PictureFormat : public testing::TestWithParam<Case> {};

TEST_P(PictureFormat, ShowsTheValueThroughItsPicture) {
    const Case& c = GetParam();
    EXPECT_EQ(kit::transform(c.value, c.picture), c.shown);
}

// The numeric pictures start with the Z function, which the cases show blanking any value that
// rounds to zero. Their digit parts are 13 characters for kAmount, 9 for kRate and 4 for kVoucher.
constexpr const char* kAmount = "@Z 99,999,999.99";
constexpr const char* kVoucher = "@Z 9999";
constexpr const char* kRate = "@Z 9999.9999";
// The cases expect dates as dd/mm/yyyy, with four year digits, even though this picture has only
// two.
constexpr const char* kDate = "99/99/99";

INSTANTIATE_TEST_SUITE_P(
    Rules, PictureFormat,
    testing::Values(
        // As stored: trailing blanks do not show, leading ones do.
        Case{std::string("ABC       "), "", "ABC"}, Case{std::string("  x  "), "", "  x"},
        Case{std::string("          "), "", ""},
        // Dates whatever the picture: dd/mm/yyyy, the empty date with its slashes.
        Case{rt::Date::fromYmd(2016, 3, 5), kDate, "05/03/2016"}, Case{rt::Date(), kDate, "  /  /    "},
        Case{rt::Date::fromYmd(1999, 12, 31), kDate, "31/12/1999"},
        // Amounts: 13 characters, groups of three, two decimals.
        Case{1234.5, kAmount, "     1,234.50"}, Case{-1234.5, kAmount, "    -1,234.50"},
        Case{0.0, kAmount, "             "}, Case{0.004, kAmount, "             "},
        Case{0.5, kAmount, "         0.50"}, Case{-0.5, kAmount, "        -0.50"},
        Case{0.005, kAmount, "         0.01"}, Case{12.345, kAmount, "        12.35"},
        Case{999.99, kAmount, "       999.99"}, Case{1000.0, kAmount, "     1,000.00"},
        Case{1234567.891, kAmount, " 1,234,567.89"}, Case{99999999.99, kAmount, "99,999,999.99"},
        Case{-9999999.99, kAmount, "-9,999,999.99"}, Case{-10000000.0, kAmount, "**********.**"},
        Case{1e8, kAmount, "**********.**"}, Case{1e15, kAmount, "**********.**"},
        Case{99999999.995, kAmount, "**********.**"},
        // A half rounds away from zero on the digits the amount stands for, as
        // the tables store it: 2.675 is held as 2.67499999...
        Case{2.675, kAmount, "         2.68"}, Case{-2.675, kAmount, "        -2.68"},
        Case{1.005, kAmount, "         1.01"}, Case{-0.004, kAmount, "             "},
        // Voucher numbers: four places, zero blank.
        Case{12.0, kVoucher, "  12"}, Case{9999.0, kVoucher, "9999"}, Case{12345.0, kVoucher, "****"},
        Case{0.0, kVoucher, "    "}, Case{-12.0, kVoucher, " -12"}, Case{-1234.0, kVoucher, "****"},
        // Exchange rates: nine characters, four decimals.
        Case{3.27154, kRate, "   3.2715"}, Case{3.27155, kRate, "   3.2716"}, Case{0.0, kRate, "         "},
        Case{9999.9999, kRate, "9999.9999"}, Case{10000.0, kRate, "****.****"},
        // Without the Z function a zero shows.
        Case{0.0, "99,999.99", "     0.00"}, Case{0.0, "9999", "   0"}),
    [](const testing::TestParamInfo<Case>& info) {
        // Putting the case index first keeps the names distinct where several cases share a
        // picture.
        return std::to_string(info.index) + "_picture_" + testing_support::paramName(info.param.picture);
    });

// 1e9 overflows all three pictures and shows stars, yet its text must still be exactly as wide as
// the picture's digit part.
TEST(PictureFormat, IsPureAndKeepsTheWidthOfItsPicture) {
    for (double value : {0.0, 1.0, -1.0, 123456.0, -99999.0, 1e9, 0.125}) {
        EXPECT_EQ(kit::transform(value, kAmount).size(), 13u) << value;
        EXPECT_EQ(kit::transform(value, kRate).size(), 9u) << value;
        EXPECT_EQ(kit::transform(value, kVoucher).size(), 4u) << value;
        EXPECT_EQ(kit::transform(value, kAmount), kit::transform(value, kAmount));
    }
}

// Whether a character can stand in a place of transformPlaces.
bool fitsPlace(char c, char place) {
    // A '9' place takes a digit, a minus sign, the overflow star or a blank. A ',' place takes its
    // comma, or the star or blank that stands in for it when the digits stop short. An 'x' place
    // takes anything. Any other place, such as '.' or '/', must hold itself or a blank.
    switch (place) {
        case '9': return (c >= '0' && c <= '9') || c == '-' || c == '*' || c == ' ';
        case ',': return c == ',' || c == '*' || c == ' ';
        case 'x': return true;
        default: return c == place || c == ' ';
    }
}

// kind and length describe the field the picture belongs to. places is the expected
// transformPlaces result, and each of the values is shown through the picture to check that it
// fits.
struct PlacesCase {
    kit::PictureKind kind;
    std::size_t length;
    const char* picture;
    const char* places;
    std::vector<kit::PictureValue> values;  // texts of every kind of look
};

void PrintTo(const PlacesCase& c, std::ostream* os) { *os << "places \"" << c.places << "\""; }

class PicturePlaces : public testing::TestWithParam<PlacesCase> {};

TEST_P(PicturePlaces, HoldEveryTextThePictureMakes) {
    const PlacesCase& c = GetParam();
    const std::string places = kit::transformPlaces(c.kind, c.length, c.picture);
    EXPECT_EQ(places, c.places);
    for (const kit::PictureValue& value : c.values) {
        const std::string text = kit::transform(value, c.picture);
        // This stops the case before the per-character loop can index past the end of places.
        ASSERT_LE(text.size(), places.size()) << text;
        for (std::size_t i = 0; i < text.size(); ++i)
            EXPECT_TRUE(fitsPlace(text[i], places[i])) << "\"" << text << "\" at " << i << " in \"" << places << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PicturePlaces,
    testing::Values(
        PlacesCase{kit::PictureKind::Number, 17, kAmount, "99,999,999.99",
                   {0.0, 0.5, -0.5, 1234.5, -1234.5, 99999999.99, -9999999.99, 1e8, -1e12}},
        PlacesCase{kit::PictureKind::Number, 5, kVoucher, "9999", {0.0, 7.0, 9999.0, -999.0, 12345.0, -1234.0}},
        PlacesCase{kit::PictureKind::Number, 12, kRate, "9999.9999", {0.0, 3.27154, 9999.9999, -999.5, 10000.0}},
        PlacesCase{kit::PictureKind::Number, 9, "99,999.99", "99,999.99", {0.0, 1.0, 12345.678, -1234.0}},
        PlacesCase{kit::PictureKind::Date, 8, kDate, "99/99/9999",
                   {rt::Date(), rt::Date::fromYmd(2016, 3, 5), rt::Date::fromYmd(1999, 12, 31)}},
        // A stored text: as many places as the field is wide, whatever the picture.
        PlacesCase{kit::PictureKind::Text, 6, "", "xxxxxx",
                   {std::string("ABCDEF"), std::string("a b   "), std::string("      ")}},
        PlacesCase{kit::PictureKind::Text, 0, "", "", {std::string()}}),
    [](const testing::TestParamInfo<PlacesCase>& info) {
        // The index prefix keeps names distinct, including for the case whose places string is
        // empty.
        return std::to_string(info.index) + "_" + testing_support::paramName(info.param.places);
    });

}  // namespace
