/*
 * Gives each review rule its display picture and hands out the review columns that the purchase
 * and sales register layouts carry, so both review windows read them from one place.
 */
#include "ui/review_columns.h"

namespace dalvo {

std::string_view reviewPicture(ReviewRule rule) {
    switch (rule) {
        case ReviewRule::Date: return "99/99/99";
        case ReviewRule::Amount: return "@Z 99,999,999.99";
        case ReviewRule::VoucherNumber: return "@Z 9999";
        case ReviewRule::ExchangeRate: return "@Z 9999.9999";
        case ReviewRule::AsStored: break;
    }
    // AsStored leaves the switch and gets an empty picture, so its field shows as stored.
    return {};
}

const std::vector<ReviewColumn>& purchaseReviewColumns() { return purchaseRegister().reviewColumns; }

const std::vector<ReviewColumn>& salesReviewColumns() { return salesRegister().reviewColumns; }

}  // namespace dalvo
