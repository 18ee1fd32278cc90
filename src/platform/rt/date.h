#pragma once
// The run-time's date value: a calendar date or the empty date. Dates turn
// into text and back in the run-wide format dd/mm/yyyy with the century epoch
// 1900 (a year below 100 reads as 1900 plus that year).
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class Date {
public:
    Date() = default;  // the empty date

    // An invalid calendar date gives the empty date.
    static Date fromYmd(int year, int month, int day);
    static Date fromJulian(std::int64_t julianDay);
    static Date today();

    // "YYYYMMDD" as DBF date fields hold it; blanks or zeros give the empty date.
    static Date fromDtos(std::string_view text);
    // Day, month and year in that order: each run of digits fills the current
    // part, the first other character after a run moves on to the next part.
    static Date fromText(std::string_view text);

    bool empty() const { return julian_ == 0; }
    int year() const;
    int month() const;
    int day() const;
    std::int64_t julian() const { return julian_; }

    std::string dtos() const;    // "YYYYMMDD", 8 blanks when empty
    std::string toText() const;  // "dd/mm/yyyy", "  /  /    " when empty

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;

private:
    std::int64_t julian_ = 0;
};

}  // namespace rt
