#include "registers/posting_month.h"

namespace dalvo {

std::string postingMonth(std::string_view origin, const rt::Date& voucherDate, std::string_view monthText) {
    // The month as characters 4 and 5 of dd/mm/yyyy; the empty date gives blanks.
    const std::string month = voucherDate.toText().substr(3, 2);
    if (origin == "00" && month == "01") return "00";
    if (origin == "95" && month == "12") return "13";
    return std::string(monthText);
}

}  // namespace dalvo
