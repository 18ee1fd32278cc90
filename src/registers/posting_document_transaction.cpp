/*
 * Posts documents to the company database. Where the connection can keep parts of a transaction,
 * several documents share one transaction; otherwise each document gets a transaction of its own.
 * In shared mode, each document runs in a part that is kept while the transaction still stands,
 * and posted_ records the kept documents. If a part cannot be kept or the commit fails, those
 * documents are rolled back and posted again one by one through postAlone. The shared transaction
 * is committed once commitInterval has passed since it began. Failures go to ctx.errors, and
 * numbering_ is told to forget whenever the work it numbered is rolled back or undone.
 */
#include "registers/posting_document_transaction.h"

#include <optional>
#include <string>
#include <utility>

namespace dalvo {
namespace {

using State = ado::Connection::TransactionState;

// Ends the open transaction, whatever the database says: a transaction that
// cannot be rolled back is ended by the database itself.
void rollBack(ado::Connection& connection) {
    if (!connection.inTransaction()) return;
    try {
        connection.RollbackTrans();
    } catch (const ado::Error&) {
    }
}

// Rolls back a transaction left open by anything that leaves a document
// early (a failed commit has rolled back already; Quit throws through here).
class OpenTransaction {
public:
    OpenTransaction(ado::Connection& connection, LineNumbering& numbering)
        : connection_(connection), numbering_(numbering) {}
    // Only a transaction still open means the document left early; its line numbers are forgotten
    // before the rollback.
    ~OpenTransaction() {
        if (!connection_.inTransaction()) return;
        numbering_.forget();
        rollBack(connection_);
    }
    OpenTransaction(const OpenTransaction&) = delete;
    OpenTransaction& operator=(const OpenTransaction&) = delete;

private:
    ado::Connection& connection_;
    LineNumbering& numbering_;
};

rt::RuntimeError databaseError(const ado::Error& error, const ado::Connection& connection, const char* operation) {
    rt::RuntimeError report;
    report.kind = rt::ErrorKind::General;
    report.subsystem = "ADO";
    // Every database failure offers both Retry and Default.
    report.canRetry = true;
    report.canDefault = true;
    report.operation = operation;
    // The lock wait is reported in whole seconds by integer division, so a busyTimeout of 4500 ms
    // reads "4 s".
    if (error.cause() == ado::Error::Cause::Busy) {
        report.code = 3218;
        report.description = "Could not update; currently locked. The company database stayed locked by another "
                             "program for " +
                             std::to_string(connection.busyTimeout().count() / 1000) +
                             " s: the document is not posted (" + error.what() + ")";
    } else {
        report.code = 3197;
        report.description =
            std::string("The company database failed: the document is not posted (") + error.what() + ")";
    }
    return report;
}

}  // namespace

DocumentPosting::DocumentPosting(Context& ctx, LineNumbering& numbering, std::chrono::milliseconds commitInterval)
    : ctx_(ctx), numbering_(numbering), connection_(ctx.vars.OCON), interval_(commitInterval) {}

DocumentPosting::~DocumentPosting() {
    if (!open_) return;
    // Left by an exception between documents: what the transaction holds is
    // whole documents.
    open_ = false;
    try {
        // Commits only a transaction that still stands. rollBack then ends whatever remains,
        // returning at once when nothing is open.
        if (connection_->transactionState() == State::Standing) connection_->CommitTrans();
    } catch (const ado::Error&) {
        // a failed commit has rolled back
    }
    rollBack(*connection_);
}

void DocumentPosting::post(const std::function<void()>& document) {
    // Without an open connection, the document runs with no transaction around it.
    if (!connection_ || !connection_->isOpen()) {
        document();
        return;
    }
    // Without parts there is nothing to share, so every document gets its own transaction.
    if (!connection_->canKeepParts()) {
        postAlone(document);
        return;
    }
    if (!open_ && !beginShared()) return;  // Default: the document is skipped
    try {
        // If a part cannot begin, sharing ends: the earlier documents and this one are posted
        // alone.
        connection_->beginPart();
    } catch (const ado::Error&) {
        abandonShared();
        postAlone(document);
        return;
    }
    try {
        document();
    } catch (...) {
        // Quit, or any other exception from the document, first keeps the documents before it and
        // then lets the exception go on.
        keepEarlierOnExit();
        throw;
    }

    const State state = connection_->transactionState();
    if (state == State::Standing) {
        try {
            // A part that cannot be kept is treated like a failure of the whole shared
            // transaction.
            connection_->keepPart();
        } catch (const ado::Error&) {
            abandonShared();
            postAlone(document);
            return;
        }
        posted_.push_back(document);
        // With a 2 s interval, a document kept 2.1 s after the transaction began triggers the
        // commit; documents kept earlier only accumulate.
        if (std::chrono::steady_clock::now() - openedAt_ >= interval_) commit();
        return;
    }
    // Alone in its transaction, the document ends as it always has.
    if (posted_.empty()) {
        settleAlone(document);
        return;
    }
    // The documents before it are kept (committed, or posted again), and it is
    // posted again in a transaction of its own.
    if (state == State::Broken) {
        try {
            // Undoing the broken part leaves the earlier documents standing, so they can still be
            // committed together.
            connection_->undoPart();
            numbering_.forget();
            commit();
        } catch (const ado::Error&) {
            abandonShared();
        }
    } else {
        // In any other state, the shared transaction is given up and the earlier documents are
        // posted again alone.
        abandonShared();
    }
    postAlone(document);
}

void DocumentPosting::commit() {
    if (!open_) return;
    // open_ is cleared first so that neither the destructor nor a later post treats the ended
    // transaction as open.
    open_ = false;
    try {
        // A transaction that no longer stands takes the same path as a failed commit: rollback,
        // then replay.
        if (connection_->transactionState() != State::Standing)
            throw ado::Error("The transaction did not stand to its commit.", ado::Error::Cause::Failure);
        connection_->CommitTrans();
        posted_.clear();
        return;
    } catch (const ado::Error&) {
        rollBack(*connection_);
    }
    numbering_.forget();
    // posted_ is emptied before the replay, so each document runs once, alone.
    const auto documents = std::exchange(posted_, {});
    for (const auto& document : documents) postAlone(document);
}

bool DocumentPosting::beginShared() {
    // Retry tries BeginTrans again; a false result means Default was chosen.
    const bool begun = rt::retryOrDefault(ctx_.errors, [&]() -> std::optional<rt::RuntimeError> {
        try {
            connection_->BeginTrans();
        } catch (const ado::Error& error) {
            return databaseError(error, *connection_, "BeginTrans");
        }
        return std::nullopt;
    });
    if (!begun) return false;
    open_ = true;
    // openedAt_ marks the start of the commit interval.
    openedAt_ = std::chrono::steady_clock::now();
    return true;
}

void DocumentPosting::postAlone(const std::function<void()>& document) {
    // The result is ignored: after Default, the document stays unposted.
    rt::retryOrDefault(ctx_.errors, [&]() -> std::optional<rt::RuntimeError> {
        try {
            connection_->BeginTrans();
        } catch (const ado::Error& error) {
            return databaseError(error, *connection_, "BeginTrans");
        }
        // Declared after BeginTrans succeeds, so a document that throws, or a failed commit that
        // leaves the transaction open, is rolled back on the way out.
        OpenTransaction open(*connection_, numbering_);
        document();
        // When the document has left its transaction no longer standing, its numbering is
        // forgotten, but the commit is still attempted.
        if (connection_->transactionState() != State::Standing) numbering_.forget();
        try {
            connection_->CommitTrans();
        } catch (const ado::Error& error) {
            numbering_.forget();
            // Returning the report lets Retry run the whole lambda again, document included.
            return databaseError(error, *connection_, "CommitTrans");
        }
        return std::nullopt;
    });
}

void DocumentPosting::settleAlone(const std::function<void()>& document) {
    open_ = false;
    numbering_.forget();
    try {
        // a transaction the database rolled back ends without a word
        connection_->CommitTrans();
    } catch (const ado::Error& error) {
        // Only Retry posts the document again, alone; any other choice leaves it unposted.
        if (ctx_.errors.raise(databaseError(error, *connection_, "CommitTrans")) == rt::ErrorChoice::Retry)
            postAlone(document);
    }
}

void DocumentPosting::abandonShared() {
    // Rolls back only while the shared transaction is open, but the replay runs in every case.
    if (open_) rollBack(*connection_);
    open_ = false;
    numbering_.forget();
    const auto documents = std::exchange(posted_, {});
    for (const auto& document : documents) postAlone(document);
}

void DocumentPosting::keepEarlierOnExit() {
    if (!open_) return;
    open_ = false;
    numbering_.forget();
    try {
        // The current document's part is undone and the earlier documents committed, unless there
        // are none or the transaction is already Lost.
        if (!posted_.empty() && connection_->transactionState() != State::Lost) {
            connection_->undoPart();
            connection_->CommitTrans();
        }
    } catch (const ado::Error&) {
        // what cannot be kept goes with the run
    }
    // Ends whatever a failed undo or commit left open.
    rollBack(*connection_);
    posted_.clear();
}

}  // namespace dalvo
