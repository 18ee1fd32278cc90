#pragma once
// A register row goes into the company database whole or not at all: its
// statements (line keys, lines, totals, the person insert) run as one
// transaction that holds the database's write lock from the first line-key
// query to the commit, so no other writer takes a line key in between. A
// statement the database refuses is still undone alone and the rest of the
// row goes in. A database that stays busy past the link's wait, or that fails
// itself, is a run-time error of the database: Retry posts the row again,
// Default skips it with nothing of it kept, Quit ends the run (the row rolled
// back).
#include <functional>

#include "core/context.h"

namespace dalvo {

void postDocumentWhole(Context& ctx, const std::function<void()>& post);

}  // namespace dalvo
