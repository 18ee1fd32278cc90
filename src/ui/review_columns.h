#pragma once
// The columns of the two review windows: header (blanks included), the
// work-table field shown and the display rule that turns it into text.
#include <string>
#include <string_view>
#include <vector>

namespace dalvo {

enum class ReviewRule {
    AsStored,       // the stored characters, trailing blanks dropped
    Date,           // "99/99/99": dd/mm/yyyy, the empty date as "  /  /    "
    Amount,         // "@Z 99,999,999.99"
    VoucherNumber,  // "@Z 9999"
    ExchangeRate,   // "@Z 9999.9999"
};

struct ReviewColumn {
    std::string_view header;
    std::string_view field;
    ReviewRule rule;
};

// The display picture of a rule; empty for AsStored.
std::string_view reviewPicture(ReviewRule rule);

const std::vector<ReviewColumn>& purchaseReviewColumns();  // compraxls, 40 columns
const std::vector<ReviewColumn>& salesReviewColumns();     // ventaxls, 36 columns

}  // namespace dalvo
