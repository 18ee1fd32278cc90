#pragma once
// A date-formatted cell's serial number as the value the automation
// interface delivers: a date, a date with a time of day, or, for a serial
// that names no day of the calendar, the plain number.
#include "platform/excel/application.h"

namespace excel {

// serial: days as the workbook stores them, in its 1900 system (day 1 is
// 1 January 1900, with the nonexistent 29 February 1900 as day 60) or its
// 1904 system (day 0 is 1 January 1904). The result's number is the same
// moment as a day count from 30 December 1899, the automation's own date
// value, whichever system the workbook uses; day 60 of the 1900 system
// becomes 28 February 1900.
CellValue dateCellValue(double serial, bool date1904);

// The other way: a moment counted from 30 December 1899 to the workbook's
// serial, for readers that get dates as calendar dates.
double workbookSerial(double automationDate, bool date1904);

}  // namespace excel
