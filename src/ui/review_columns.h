#pragma once
// The columns of the two review windows, as each register's layout gives
// them, and the display picture of each review rule.
#include <string_view>
#include <vector>

#include "registers/register_layout.h"

namespace dalvo {

// The display picture of a rule; empty for AsStored.
std::string_view reviewPicture(ReviewRule rule);

const std::vector<ReviewColumn>& purchaseReviewColumns();  // the purchase work table's
const std::vector<ReviewColumn>& salesReviewColumns();     // the sales work table's

}  // namespace dalvo
