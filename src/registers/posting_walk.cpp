#include "registers/posting_walk.h"

#include "platform/rt/msgalert.h"
#include "registers/posting_document_transaction.h"
#include "registers/posting_month.h"
#include "registers/posting_person.h"
#include "registers/voucher_date_check.h"

namespace dalvo {

namespace {

// The company database is told that an import's posting runs, for as long as
// the walk runs, whichever way it ends.
class ImportRunning {
public:
    explicit ImportRunning(std::shared_ptr<ado::Connection> connection) : connection_(std::move(connection)) {
        if (connection_ && connection_->isOpen()) connection_->beginImport();
    }
    ~ImportRunning() {
        if (connection_ && connection_->isOpen()) connection_->endImport();
    }
    ImportRunning(const ImportRunning&) = delete;
    ImportRunning& operator=(const ImportRunning&) = delete;

private:
    std::shared_ptr<ado::Connection> connection_;
};

}  // namespace

void walkWorkTable(Context& ctx, std::string_view workTable, const RowPosting& postLines) {
    const ImportRunning import(ctx.vars.OCON);
    // One failure per document, such as a full disk, is not asked about two
    // thousand times over.
    const rt::RepeatedDefaults repeats(ctx.errors);
    ctx.areas.select(workTable);
    dbf::Table* table = ctx.areas.get(workTable);
    if (table) {
        table->goTop();
        while (!table->eof()) {
            const rt::Date voucherDate = table->getDate("fecha");
            // The posting month belongs to the import (W_MMESV) and is set
            // process-wide (W_MMES) for the account totals of the lines.
            const std::string mmesv = postingMonth(table->getString("t"), voucherDate, table->getString("mesv"));
            if (!hasPostableVoucherDate(ctx, workTable, *table, voucherDate, mmesv)) {
                ctx.areas.select(workTable);
                table->skip();
                continue;
            }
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
