/*
 * Holds a date as a Julian day number, zero being the empty date, and converts it to and from
 * year, month and day, the DBF "YYYYMMDD" form and dd/mm/yyyy text. Every factory validates its
 * input and then stores only the day number. year(), month(), day(), dtos() and toText() decode
 * that number again on each call, so nothing else is kept.
 */
#include "platform/rt/date.h"

#include <cctype>
#include <ctime>

namespace rt {
namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, since days[m - 1] has no bounds check; fromYmd tests the
    // month before it calls this.
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Julian day number of a proleptic Gregorian date.
std::int64_t toJulian(int y, int m, int d) {
    // Months are counted from March, with a equal to 1 for January and February, which then belong
    // to the previous year, so the leap day falls at the end of a counted year. For 2000-01-01
    // this gives a = 1, yy = 6799 and mm = 10, and the result is 2451545.
    const std::int64_t a = (14 - m) / 12;
    const std::int64_t yy = y + 4800 - a;
    const std::int64_t mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

void fromJulianDay(std::int64_t j, int& y, int& m, int& d) {
    const std::int64_t a = j + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t dd = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * dd / 4;
    const std::int64_t mm = (5 * e + 2) / 153;
    d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
    m = static_cast<int>(mm + 3 - 12 * (mm / 10));
    y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

// Appends the last two decimal digits of v. Callers pass year / 100 and then year % 100 to get
// four year digits, so 1999 gives "19" and then "99".
void two(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

}  // namespace

Date Date::fromYmd(int year, int month, int day) {
    Date date;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month))
        return date;
    date.julian_ = toJulian(year, month, day);
    return date;
}

Date Date::fromJulian(std::int64_t julianDay) {
    Date date;
    if (julianDay > 0) date.julian_ = julianDay;
    return date;
}

Date Date::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Date Date::fromDtos(std::string_view text) {
    // Blanks fail the digit test and zeros fail fromYmd's range check, so both give the empty
    // date. Characters past the eighth are ignored.
    if (text.size() < 8) return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t pos = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++pos) {
            const char c = text[pos];
            if (!std::isdigit(static_cast<unsigned char>(c))) return {};
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    return fromYmd(parts[0], parts[1], parts[2]);
}

Date Date::fromText(std::string_view text) {
    long parts[3] = {0, 0, 0};
    bool seen[3] = {false, false, false};
    int part = 0;
    bool inRun = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // Digits beyond this size are dropped so the part cannot overflow. The part stays
            // large enough to be refused by the range check below.
            if (parts[part] < 100000) parts[part] = parts[part] * 10 + (c - '0');
            seen[part] = true;
            inRun = true;
        } else if (inRun) {
            inRun = false;
            if (++part == 3) break;  // the third separator ends the reading
        }
    }
    if (!seen[0] || !seen[1] || !seen[2]) return {};
    long year = parts[2];
    // For example, "1.2.99" reads as 1, 2 and 99 and becomes 1 February 1999. In "1/2/99 10:30"
    // the blank after 99 is the third separator, so the time is never read.
    if (year < 100) year += 1900;
    if (parts[0] > 31 || parts[1] > 12 || year > 9999) return {};
    return fromYmd(static_cast<int>(year), static_cast<int>(parts[1]), static_cast<int>(parts[0]));
}

int Date::year() const {
    if (empty()) return 0;
    int y, m, d;
    fromJulianDay(julian_, y, m, d);
    return y;
}

int Date::month() const {
    if (empty()) return 0;
    int y, m, d;
    fromJulianDay(julian_, y, m, d);
    return m;
}

int Date::day() const {
    if (empty()) return 0;
    int y, m, d;
    fromJulianDay(julian_, y, m, d);
    return d;
}

std::string Date::dtos() const {
    if (empty()) return std::string(8, ' ');
    int y, m, d;
    fromJulianDay(julian_, y, m, d);
    std::string out;
    two(out, y / 100);
    two(out, y % 100);
    two(out, m);
    two(out, d);
    return out;
}

std::string Date::toText() const {
    if (empty()) return "  /  /    ";
    int y, m, d;
    fromJulianDay(julian_, y, m, d);
    std::string out;
    two(out, d);
    out += '/';
    two(out, m);
    out += '/';
    two(out, y / 100);
    two(out, y % 100);
    return out;
}

}  // namespace rt
