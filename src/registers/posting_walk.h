#pragma once
// The walk of a work table that posts a register: for each row from the
// first to the last, its posting month and voucher date, its voucher lines,
// the person insert, each row whole in the company database (see
// DocumentPosting); then " Proceso Terminado". A row without a voucher date
// that gives a posting month is reported and, on Default, skipped. The work
// table stays open, past its last row.
#include <functional>
#include <string_view>

#include "core/context.h"
#include "platform/dbf/table.h"
#include "registers/posting_line_numbering.h"

namespace dalvo {

// Writes the voucher lines of the current row, numbered by the walk's line
// numbering; `mmesv` is the row's posting month as the import holds it (the
// lines' mesv).
using RowPosting =
    std::function<void(Context& ctx, LineNumbering& numbering, const dbf::Table& row, std::string_view mmesv)>;

void walkWorkTable(Context& ctx, std::string_view workTable, const RowPosting& postLines);

}  // namespace dalvo
