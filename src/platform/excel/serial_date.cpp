#include "platform/excel/serial_date.h"

#include <cmath>
#include <cstdint>

namespace excel {
namespace {

constexpr double kLastAutomationDay = 2958465;  // 31/12/9999
constexpr double k1904Offset = 1462;            // 1/1/1904 counted from 30/12/1899
constexpr std::int64_t kMillisecondsPerDay = 86400000;

double automationDate(double serial, bool date1904) {
    if (date1904) return serial + k1904Offset;
    if (serial < 1) return serial;  // a time alone lies on the automation's day zero
    if (serial < 60) return serial + 1;
    return serial;  // 60, the leap day 1900 never had, lands on the 28th
}

}  // namespace

CellValue dateCellValue(double serial, bool date1904) {
    CellValue value;
    const double moment = automationDate(serial, date1904);
    if (!std::isfinite(moment) || moment < 0 || moment >= kLastAutomationDay + 1) {
        value.kind = Kind::Number;
        value.number = serial;
        return value;
    }
    // Times are kept to the millisecond, as the spreadsheet shows them: a
    // stored 0.9999999 is midnight of the next day, not a time of day.
    std::int64_t days = static_cast<std::int64_t>(std::floor(moment));
    std::int64_t ms = std::llround((moment - static_cast<double>(days)) * kMillisecondsPerDay);
    if (ms >= kMillisecondsPerDay) {
        ++days;
        ms = 0;
    }
    static const std::int64_t dayZero = rt::Date::fromYmd(1899, 12, 30).julian();
    value.date = rt::Date::fromJulian(dayZero + days);
    value.number = moment;
    if (ms == 0) {
        value.kind = Kind::Date;
    } else {
        value.kind = Kind::DateTime;
        value.dayFraction = static_cast<double>(ms) / kMillisecondsPerDay;
    }
    return value;
}

double workbookSerial(double moment, bool date1904) {
    if (date1904) return moment - k1904Offset;
    if (moment >= 1 && moment < 61) return moment - 1;
    return moment;
}

}  // namespace excel
