#include "registers/posting_walk.h"

#include "platform/rt/msgalert.h"
#include "registers/posting_document_transaction.h"
#include "registers/posting_month.h"
#include "registers/posting_person.h"

namespace dalvo {

void walkWorkTable(Context& ctx, std::string_view workTable, const RowPosting& postLines) {
    ctx.areas.select(workTable);
    dbf::Table* table = ctx.areas.get(workTable);
    if (table) {
        table->goTop();
        while (!table->eof()) {
            const rt::Date voucherDate = table->getDate("fecha");
            // The posting month belongs to the import (W_MMESV) and is set
            // process-wide (W_MMES) for the account totals of the lines.
            const std::string mmesv = postingMonth(table->getString("t"), voucherDate, table->getString("mesv"));
            ctx.vars.W_MMES = mmesv;
            ctx.vars.WCFECHA = voucherDate;

            postDocumentWhole(ctx, [&] {
                postLines(ctx, *table, mmesv);
                insertPerson(ctx, *table);
            });

            ctx.areas.select(workTable);
            table->skip();
        }
    }
    rt::MSGALERT(ctx.port, " Proceso Terminado", " ");
}

}  // namespace dalvo
