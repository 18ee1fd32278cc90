/*
 * Three entry routines that each register themselves with the error context, import their
 * register's workbook into the work table, and post only when the import succeeds. I_COMPRA and
 * I_CND share the purchase layout and differ only in the PurchaseSums mode.
 */
#include "registers/register_imports.h"

#include "registers/purchase_posting.h"
#include "registers/register_layout.h"
#include "registers/sales_posting.h"
#include "registers/workbook_import.h"

namespace dalvo {

void I_COMPRA(Context& ctx) {
    rt::Routine routine(ctx.errors, "I_COMPRA");
    if (!importWorkbook(ctx, purchaseRegister())) return;
    postPurchases(ctx, PurchaseSums::Register);
}

void I_VENTA(Context& ctx) {
    rt::Routine routine(ctx.errors, "I_VENTA");
    if (!importWorkbook(ctx, salesRegister())) return;
    postSales(ctx);
}

void I_CND(Context& ctx) {
    rt::Routine routine(ctx.errors, "I_CND");
    if (!importWorkbook(ctx, purchaseRegister())) return;
    postPurchases(ctx, PurchaseSums::Cnd);
}

}  // namespace dalvo
