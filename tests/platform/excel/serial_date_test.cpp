// Serial numbers of date-formatted cells to the values the automation
// interface delivers, in the 1900 and 1904 date systems.
#include <gtest/gtest.h>

#include "platform/excel/serial_date.h"

namespace {

using excel::Kind;

// One expectation for dateCellValue: the serial, whether the workbook counts days from 1904, the
// kind expected back, the day as dd/mm/yyyy and the fraction of the day past midnight.
struct Case {
    double serial;
    bool date1904;
    Kind kind;
    const char* day;   // dd/mm/yyyy
    double fraction;
};

TEST(SerialDate, BothSystems) {
    // Serial 60 names a 29/02/1900 the calendar lacks, and it reads as 28/02/1900 like 59;
    // 42434.9999999999 lies close enough to midnight to read as the next day with no fraction; in
    // the 1904 system serial 0 is 01/01/1904 and the same day sits 1462 serials lower (42434 -
    // 40972).
    const Case cases[] = {
        {1, false, Kind::Date, "01/01/1900", 0},
        {59, false, Kind::Date, "28/02/1900", 0},
        {60, false, Kind::Date, "28/02/1900", 0},  // the leap day 1900 did not have
        {61, false, Kind::Date, "01/03/1900", 0},
        {42434, false, Kind::Date, "05/03/2016", 0},
        {42434.75, false, Kind::DateTime, "05/03/2016", 0.75},
        {42434 + (14 * 3600 + 30 * 60 + 15) / 86400.0, false, Kind::DateTime, "05/03/2016", (14 * 3600 + 30 * 60 + 15) / 86400.0},
        {42434.9999999999, false, Kind::Date, "06/03/2016", 0},  // rounds to midnight
        {0.5, false, Kind::DateTime, "30/12/1899", 0.5},         // a time alone
        {2958465, false, Kind::Date, "31/12/9999", 0},
        {0, true, Kind::Date, "01/01/1904", 0},
        {40972, true, Kind::Date, "05/03/2016", 0},
        {40972.25, true, Kind::DateTime, "05/03/2016", 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.serial) + (c.date1904 ? " (1904)" : ""));
        const excel::CellValue v = excel::dateCellValue(c.serial, c.date1904);
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.date.toText(), c.day);
        EXPECT_NEAR(v.dayFraction, c.fraction, 1e-9);
    }
}

// Serials before the calendar's start or past 31/12/9999 (2958465) keep the Number kind with the
// serial untouched; -1463 in the 1904 system is the moment -1 of the 1900 one, so it stays a
// number too.
TEST(SerialDate, OutsideTheCalendarStaysANumber) {
    for (double serial : {-1.0, 2958466.0, 1e300}) {
        const excel::CellValue v = excel::dateCellValue(serial, false);
        EXPECT_EQ(v.kind, Kind::Number) << serial;
        EXPECT_EQ(v.number, serial);
    }
    EXPECT_EQ(excel::dateCellValue(-1463, true).kind, Kind::Number);
}

TEST(SerialDate, SameMomentFromEitherSystem) {
    for (double moment : {2.0, 59.0, 61.0, 42434.75, 1462.0}) {
        for (bool date1904 : {false, true}) {
            // workbookSerial gives the serial a workbook of the chosen system stores for a
            // 1900-system moment, and the number dateCellValue returns maps it back, so each
            // moment must survive the round trip in both systems.
            const double serial = excel::workbookSerial(moment, date1904);
            EXPECT_NEAR(excel::dateCellValue(serial, date1904).number, moment, 1e-9) << moment << " " << date1904;
        }
    }
}

}  // namespace
