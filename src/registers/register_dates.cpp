/*
 * Turns the text made from a register cell into the date and month text the import stores, then
 * decides a row's posting month and whether it may post. The functions keep no state;
 * postingMonth's result is checked by isPostableVoucherDate through isPostingMonth.
 */
#include "registers/register_dates.h"

namespace dalvo {

rt::Date dateOfCellText(std::string_view text) { return rt::Date::fromText(text); }

std::string monthText(std::string_view cellText, bool cellWasText) {
    if (cellWasText) {
        const rt::Date date = rt::Date::fromText(cellText);
        if (!date.empty()) {
            const int m = date.month();
            // Two digits from the month number: 7 gives "07", 12 gives "12".
            return std::string{static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)};
        }
    }
    if (cellText.size() <= 3) return {};
    // A four-character text yields only its 4th character.
    return std::string(cellText.substr(3, 2));
}

std::string postingMonth(std::string_view origin, const rt::Date& voucherDate, std::string_view monthText) {
    // The month as characters 4 and 5 of dd/mm/yyyy; the empty date gives blanks.
    const std::string month = voucherDate.toText().substr(3, 2);
    if (origin == "00" && month == "01") return "00";
    if (origin == "95" && month == "12") return "13";
    return std::string(monthText);
}

bool isPostingMonth(std::string_view month) {
    if (month.size() != 2 || month[0] < '0' || month[0] > '1' || month[1] < '0' || month[1] > '9') return false;
    // After the digit checks, "14" to "19" still pass; the string comparison keeps only "00" to
    // "13".
    return month <= "13";
}

bool isPostableVoucherDate(const rt::Date& voucherDate, std::string_view postingMonth) {
    return !voucherDate.empty() && isPostingMonth(postingMonth);
}

}  // namespace dalvo
