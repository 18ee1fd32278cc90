#pragma once
// Posting of the purchase register: every row of the work table compraxls as
// an expense line, an IGV line, an other-taxes line when the row names an
// other-taxes account, and a payable line, then the supplier into zel_pc.
#include "core/context.h"

namespace dalvo {

// The two purchase imports differ only in what the expense and the IGV line
// carry.
enum class PurchaseSums {
    Register,  // expense: neto..neto6; IGV: igv            (I_COMPRA)
    Cnd,       // expense: neto..neto5; IGV: igv + neto6    (I_CND)
};

// Posts every row of the open work table compraxls and shows " Proceso
// Terminado". The table stays open, past its last row.
void postPurchases(Context& ctx, PurchaseSums sums = PurchaseSums::Register);

}  // namespace dalvo
