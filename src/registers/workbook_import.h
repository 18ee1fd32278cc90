#pragma once
// The first half of the register imports I_COMPRA, I_VENTA and I_CND: copies
// the register's workbook from the working folder into its work table, one
// record per sheet row, through the spreadsheet application.
#include "core/context.h"
#include "registers/register_layout.h"

namespace dalvo {

// Returns false, after the message "Primero ingresar data en Excel", when
// the working folder has no workbook of the register (the work table is left
// as it was), and false when the work table cannot be made; true when the
// rows were read, and then the work table is open exclusively under its name,
// current, and positioned on its last record, ready for posting. A failing
// automation call ends the run through the error handler (Quit only).
bool importWorkbook(Context& ctx, const RegisterLayout& layout);

}  // namespace dalvo
