#pragma once
// The SQL gateway: every statement but the voucher-line insert goes to the
// company database through CSQL on the open command OCOMANDO.
#include <string_view>
#include <vector>

#include "core/context.h"
#include "platform/ado/ado.h"

namespace dalvo {

// True when the first six characters, letters a-z upper-cased, are "SELECT".
bool isQuery(std::string_view statement);

// Runs `statement` with `values` bound to its markers in order. A query
// replaces ODBF with its result set (on its first row when it has rows) and
// its failure goes to the run-time error handler, which offers Quit only; any
// other statement runs under a trap that discards its failure.
void CSQL(Context& ctx, std::string_view statement, const std::vector<ado::Value>& values = {});

}  // namespace dalvo
