#pragma once
// The indexes the posting's statements need on a company database, so that
// none of them reads a whole table for each voucher line: the line-key query
// (the highest counter of the entry user, by Jet's comparison of the user)
// and the account totals updates (the chart row of an account). A company
// database made by another program may have no index but its keys; the
// indexes are added to it, under names of the program's own, once the
// company has been opened and accepted. They are plain SQLite, change no
// result, and are not added where an index of the file already serves.
#include "platform/ado/ado.h"

namespace dalvo {

// Returns the names of the indexes added.
std::vector<std::string> addPostingIndexes(ado::Connection& connection);

}  // namespace dalvo
