// Which number formats make a cell's number a date.
#include <gtest/gtest.h>

#include "platform/excel/number_format.h"

namespace {

TEST(NumberFormat, BuiltInDateFormats) {
    for (int id = 0; id < 200; ++id) {
        const bool date = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
                          (id >= 50 && id <= 58);
        EXPECT_EQ(excel::isBuiltInDateFormat(id), date) << id;
    }
}

TEST(NumberFormat, CustomCodes) {
    const std::pair<const char*, bool> cases[] = {
        {"dd/mm/yyyy", true},
        {"dd/mm/yyyy\\ hh:mm", true},
        {"[$-409]mmmm\\ d\\,\\ yyyy;@", true},
        {"[Red]d-mmm", true},
        {"yyyy", true},
        {"h:mm AM/PM", true},
        {"[h]:mm:ss", true},
        {"[mm]:ss", true},
        {"ss.0", true},
        {"General", false},
        {"0.00", false},
        {"#,##0.00", false},
        {"[$S/]#,##0.00", false},
        {"[Red]0.00", false},
        {"[>100]0;0.00", false},
        {"\"days\" 0", false},          // letters in quotes
        {"0\\d", false},                // an escaped letter
        {"0_m", false},                 // a space the width of m
        {"0*s", false},                 // fill with s
        {"0.00E+00", false},
        {"0;[Red]-0;\"zero\";@", false},
        {"0;dd/mm/yyyy", false},        // only the first section decides
        {"@", false},
        {"", false},
        {"\"unterminated", false},
    };
    for (const auto& [code, date] : cases) EXPECT_EQ(excel::isDateFormatCode(code), date) << code;
}

}  // namespace
