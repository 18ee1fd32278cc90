/*
 * Controls transactions on the database link, either on a direct SQLite handle or, when handle is
 * null, on the Qt driver connection db. runOwn runs the link's own fixed statements (BEGIN,
 * COMMIT, savepoints) from prepared slots cached per statement. beginTransaction,
 * commitTransaction and rollbackTransaction keep the flags transaction, transactionLost,
 * transactionBroken and inPart in step with the database. statementFailed either undoes a failed
 * write's "stmt" savepoint or records that SQLite rolled back the whole transaction, and commit
 * then rolls back instead of committing. Parts are a nested "part" savepoint, available only on a
 * SQLite handle, opened by beginPart and closed by keepPart or undoPart.
 */
#include <QSqlError>

#include "platform/ado/ado.h"
#include "platform/ado/connection_impl.h"
#include "platform/ado/driver_error.h"

namespace ado {

// Masking with 0xFF reduces an extended code to its primary code: SQLITE_CONSTRAINT_UNIQUE, 2067
// (0x813), gives 0x13, which is SQLITE_CONSTRAINT, so Refused.
Error::Cause sqliteCause(int code) {
    switch (code & 0xFF) {
    // Busy means a lock held by another connection or statement.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error::Cause::Busy;
    case SQLITE_ERROR:       // the text: an unknown table or column, a syntax error
    case SQLITE_CONSTRAINT:  // the database's rules: keys, checks, triggers
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
    case SQLITE_AUTH:
        // Refused errors leave a transaction usable; runOwnInTransaction and statementFailed do
        // not record them as breaking it.
        return Error::Cause::Refused;
    default:
        // Every other code is a Failure, which does break an open transaction.
        return Error::Cause::Failure;
    }
}

void throwSqliteError(sqlite3* handle, int code) {
    // Without a handle there is no connection error to read, so the given code and its
    // sqlite3_errstr text are used; an extended code of 0 falls back to code.
    const int extended = handle ? sqlite3_extended_errcode(handle) : code;
    std::string why = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
    throw Error(why, sqliteCause(extended ? extended : code));
}

void Connection::Impl::runOwn(SqliteStmt& slot, const char* sql) {
    // Each slot is prepared on first use with SQLITE_PREPARE_PERSISTENT and kept; if preparing
    // fails the slot stays empty, so the next call tries again.
    if (!slot) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        slot.reset(raw);
        if (rc != SQLITE_OK) throwSqliteError(handle, rc);
    }
    const int rc = sqlite3_step(slot.get());
    // Reset straight after the step so the fixed statement is not left active and can be stepped
    // again next time.
    sqlite3_reset(slot.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throwSqliteError(handle, rc);
}

void Connection::Impl::statementFailed(Error::Cause cause, const std::string& why) {
    if (!transaction) return;
    // Autocommit on while the link thinks a transaction is open means SQLite rolled back the whole
    // transaction, taking the savepoint with it, so there is nothing to roll back to.
    if (sqlite3_get_autocommit(handle)) {
        // The database rolled the whole transaction back.
        transactionLost = true;
        if (cause != Error::Cause::Refused && !transactionBroken) transactionBroken = Error(why, cause);
        return;
    }
    if (cause != Error::Cause::Refused && !transactionBroken) transactionBroken = Error(why, cause);
    // ROLLBACK TO leaves the savepoint on the stack; the RELEASE after it removes the savepoint,
    // so only this statement's changes are undone.
    runOwn(rollbackTo, "ROLLBACK TO stmt");
    runOwn(release, "RELEASE stmt");
}

void Connection::Impl::beginTransaction() {
    if (!isOpen) throw Error("Operation is not allowed when the object is closed.", Error::Cause::Failure);
    if (transaction) throw Error("A transaction is already open on this connection.", Error::Cause::Failure);
    if (handle) {
        // BEGIN IMMEDIATE takes the write lock at once, so a Busy error shows here rather than at
        // the first write.
        runOwn(begin, "BEGIN IMMEDIATE");
    } else if (!db.transaction()) {
        throw Error(driverErrorText(db.lastError()));
    }
    // The flags are set only after the database began the transaction.
    transaction = true;
    transactionLost = false;
    transactionBroken.reset();
    inPart = false;
}

void Connection::Impl::commitTransaction() {
    if (!transaction) throw Error("No transaction is open on this connection.", Error::Cause::Failure);
    if (transactionBroken) {
        // Copied because rollbackTransaction clears transactionBroken before the error is thrown.
        const Error failure = *transactionBroken;
        rollbackTransaction();
        throw failure;
    }
    if (transactionLost) {
        // SQLite already rolled back; rollbackTransaction only clears the flags, since autocommit
        // is on and no ROLLBACK is sent.
        rollbackTransaction();
        return;
    }
    if (!handle) {
        const bool done = db.commit();
        // Cleared whether or not the driver's commit succeeded.
        transaction = false;
        if (!done) throw Error(driverErrorText(db.lastError()));
        return;
    }
    try {
        runOwn(commit, "COMMIT");
    } catch (const Error&) {
        // A failed COMMIT is followed by a rollback so the link never stays inside a half-ended
        // transaction; the commit's error is rethrown.
        rollbackTransaction();
        throw;
    }
    transaction = false;
    inPart = false;
}

void Connection::Impl::beginPart() {
    // Parts need the savepoints of a SQLite handle; the driver path has none.
    if (!transaction || !handle)
        throw Error("No transaction that keeps parts is open on this connection.", Error::Cause::Failure);
    if (inPart) throw Error("A part is already open in this transaction.", Error::Cause::Failure);
    // In SQLite a SAVEPOINT outside a transaction would start a new one.
    if (transactionLost) throw Error("The database rolled the transaction back.", Error::Cause::Failure);
    runOwn(partBegin, "SAVEPOINT part");
    inPart = true;
}

void Connection::Impl::keepPart() {
    if (!inPart) return;
    inPart = false;
    // With the transaction gone there is no part savepoint to release, so keeping it does nothing
    // further.
    if (transactionLost || sqlite3_get_autocommit(handle)) return;
    runOwn(partRelease, "RELEASE part");
}

void Connection::Impl::undoPart() {
    if (!inPart) return;
    inPart = false;
    // inPart is already cleared, so a later keepPart or undoPart returns at once.
    if (transactionLost || sqlite3_get_autocommit(handle))
        throw Error("The database rolled the transaction back.", Error::Cause::Failure);
    runOwn(partRollbackTo, "ROLLBACK TO part");
    runOwn(partRelease, "RELEASE part");
    // what failed was the part's own, and it is undone
    transactionBroken.reset();
}

void Connection::Impl::rollbackTransaction() {
    if (!transaction) return;
    // The flags are cleared before ROLLBACK, so even if runOwn throws the link is out of its
    // transaction.
    transaction = false;
    inPart = false;
    transactionLost = false;
    transactionBroken.reset();
    if (!handle) {
        db.rollback();
        return;
    }
    // After SQLite rolled back by itself no transaction is active and a ROLLBACK would fail, so it
    // is sent only while one is.
    if (!sqlite3_get_autocommit(handle)) runOwn(rollback, "ROLLBACK");
}

namespace {

// Pages of write-ahead log before a checkpoint: SQLite's default, and during
// an import (64 MB of 4 KB pages).
constexpr int kCheckpointPages = 1000;
constexpr int kImportCheckpointPages = 16384;

}  // namespace

void Connection::beginImport() {
    // Does nothing on a driver connection; a larger interval means fewer checkpoints while bulk
    // data is written.
    if (impl_->handle) sqlite3_wal_autocheckpoint(impl_->handle, kImportCheckpointPages);
}

void Connection::endImport() {
    if (!impl_->handle) return;
    sqlite3_wal_autocheckpoint(impl_->handle, kCheckpointPages);
    // a reader of another program may hold part of the log: what it holds
    // goes at a later checkpoint
    sqlite3_wal_checkpoint_v2(impl_->handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Matches the check in Impl::beginPart: only an open connection with a SQLite handle has
// savepoints.
bool Connection::canKeepParts() const { return impl_->isOpen && impl_->handle != nullptr; }
void Connection::beginPart() { impl_->beginPart(); }
void Connection::keepPart() { impl_->keepPart(); }
void Connection::undoPart() { impl_->undoPart(); }

Connection::TransactionState Connection::transactionState() const {
    // Lost is tested first because statementFailed can set both Lost and Broken.
    if (impl_->transactionLost) return TransactionState::Lost;
    if (impl_->transactionBroken) return TransactionState::Broken;
    return TransactionState::Standing;
}

void Connection::BeginTrans() { impl_->beginTransaction(); }
void Connection::CommitTrans() { impl_->commitTransaction(); }
void Connection::RollbackTrans() { impl_->rollbackTransaction(); }
bool Connection::inTransaction() const { return impl_->transaction; }

}  // namespace ado
