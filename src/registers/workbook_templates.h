#pragma once
// The template writers: when the working folder has no workbook of the
// register yet, write an empty one with the register's header row and column
// widths; then open the register's workbook for the user in the desktop's
// spreadsheet program. They show no message of their own.
#include "core/context.h"
#include "registers/register_layout.h"

namespace dalvo {

void writeAndOpenTemplate(Context& ctx, const RegisterLayout& layout);

void EXCEL_COMPRA(Context& ctx);  // purchase register, workbook compraAPP
void EXCEL_VENTA(Context& ctx);   // sales register, workbook ventaAPP
void EXCEL_CND(Context& ctx);     // the purchase template again, under the same names

}  // namespace dalvo
