#include "startup/posting_indexes.h"

namespace dalvo {

std::vector<std::string> addPostingIndexes(ado::Connection& connection) {
    // The link compares the user as Jet does, which the form upper(rtrim())
    // of an index answers by equality; the highest counter is then the last
    // entry under that user. The account is compared over the range of the
    // texts Jet takes as equal, which an index on the plain column reads.
    static const std::vector<ado::Connection::IndexNeed> needs = {
        {"dalvo_zel_vou_linekey", "zel_vou", {"upper(rtrim(auser))", "substr(mtv, -8)"}},
        {"dalvo_zel_plan_cuenta", "zel_plan", {"cuenta"}},
    };
    return connection.addIndexes(needs);
}

}  // namespace dalvo
