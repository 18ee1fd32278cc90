#include "registers/posting_walk.h"

#include "platform/rt/msgalert.h"
#include "registers/posting_document_transaction.h"
#include "registers/register_dates.h"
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

// A document posted again finds its row; the walk's place is kept.
class AtRow {
public:
    AtRow(dbf::Table& table, std::uint32_t row) : table_(table), place_(table.recNo()) {
        if (place_ != row) table_.go(row);
    }
    ~AtRow() {
        if (table_.recNo() != place_) table_.go(place_);
    }
    AtRow(const AtRow&) = delete;
    AtRow& operator=(const AtRow&) = delete;

private:
    dbf::Table& table_;
    std::uint32_t place_;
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
        LineNumbering numbering;
        DocumentPosting documents(ctx, numbering);
        table->goTop();
        while (!table->eof()) {
            const rt::Date voucherDate = table->getDate("fecha");
            const std::string mmesv = postingMonth(table->getString("t"), voucherDate, table->getString("mesv"));
            if (!isPostableVoucherDate(voucherDate, mmesv)) {
                // The user is asked with no write lock of ours held, and the
                // documents before it are kept whatever the answer.
                documents.commit();
                hasPostableVoucherDate(ctx, workTable, *table, voucherDate, mmesv);
                ctx.areas.select(workTable);
                table->skip();
                continue;
            }
            documents.post([&, row = table->recNo(), voucherDate, mmesv] {
                const AtRow at(*table, row);
                // The posting month belongs to the import (W_MMESV) and is set
                // process-wide (W_MMES) for the account totals of the lines.
                ctx.vars.W_MMES = mmesv;
                ctx.vars.WCFECHA = voucherDate;
                postLines(ctx, numbering, *table, mmesv);
                insertPerson(ctx, *table);
            });
            ctx.areas.select(workTable);
            table->skip();
        }
        documents.commit();
    }
    rt::MSGALERT(ctx.port, " Proceso Terminado", " ");
}

}  // namespace dalvo
