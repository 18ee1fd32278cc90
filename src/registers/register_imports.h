#pragma once
// The register imports: the workbook copied into the work table, then every
// row posted into the company database.
#include "core/context.h"

namespace dalvo {

void I_COMPRA(Context& ctx);  // purchase register, compraAPP -> compraxls
void I_VENTA(Context& ctx);   // sales register, ventaAPP -> ventaxls
// The purchase register with the expense line without the acquisitions not
// taxed, which go to the IGV line instead. No tile starts it.
void I_CND(Context& ctx);

}  // namespace dalvo
