#pragma once
// Posting of the sales register: every row of the work table ventaxls as a
// receivable line, an IGV line, an other-taxes line when the row names an
// other-taxes account, and an income line, then the customer into zel_pc.
#include "core/context.h"

namespace dalvo {

// Posts every row of the open work table ventaxls and shows " Proceso
// Terminado". The table stays open, past its last row.
void postSales(Context& ctx);

}  // namespace dalvo
