/*
 * Runs one prepared SQLite statement for the database link and returns all its rows as a
 * Recordset. runSqlite binds each parameter through bind, which turns the program's values into
 * SQLite's (code page 437 text as UTF-8, dates as text, logicals as 1 or 0), then steps the
 * statement and turns each cell back through column. A write inside an open transaction runs under
 * the "stmt" savepoint. If its step fails, Connection::Impl::statementFailed undoes only that
 * statement. A failure to take or release the savepoint itself can mark the transaction broken.
 * Once binding starts, ResetOnExit leaves the statement reset and unbound whether runSqlite
 * returns or throws.
 */
#include "platform/ado/sqlite_run.h"

#include <type_traits>

#include "platform/win/cp437.h"

namespace ado {

namespace {

// Returns SQLite's result code for binding one value at a 1-based index; the caller turns anything
// but SQLITE_OK into an Error. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
// because utf8 and text are locals gone when the lambda returns.
int bind(sqlite3_stmt* st, int index, const Value& value) {
    return std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return sqlite3_bind_null(st, index);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Text is held in code page 437 but SQLite and the JET collation read UTF-8, so it
                // is converted first.
                const std::string utf8 = win::cp437ToUtf8(v);
                return sqlite3_bind_text64(st, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            } else if constexpr (std::is_same_v<T, double>) {
                return sqlite3_bind_double(st, index, v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return sqlite3_bind_int64(st, index, v);
            } else if constexpr (std::is_same_v<T, rt::Date>) {
                // The empty date binds as NULL rather than as empty text.
                if (v.empty()) return sqlite3_bind_null(st, index);
                const std::string text = v.toText();
                return sqlite3_bind_text64(st, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            } else {
                // The one alternative left is the logical, stored as integer 1 or 0.
                return sqlite3_bind_int(st, index, v ? 1 : 0);
            }
        },
        value);
}

// Picks the Value alternative from the storage class of this row's cell, so one column can give
// different types in different rows.
Value column(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, c);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        // The length comes from sqlite3_column_bytes after the text call, so it is the UTF-8
        // length and embedded NUL bytes are kept.
        return win::utf8ToCp437(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, c))));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
        // A blob keeps its raw bytes with no code-page conversion; an empty blob can give a null
        // pointer, hence the "" with length 0.
        return std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
    }
    default:
        return std::monostate{};
    }
}

// Leaves the prepared statement reset with nothing bound, whatever happens.
struct ResetOnExit {
    sqlite3_stmt* st;
    // Runs on every exit after binding begins, including a throw from bind or from the savepoint.
    ~ResetOnExit() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

// A savepoint that cannot be taken or released leaves the transaction
// unsure: unless the database refused it, the transaction cannot commit.
void runOwnInTransaction(Connection::Impl& link, SqliteStmt& slot, const char* sql) {
    try {
        link.runOwn(slot, sql);
    } catch (const Error& error) {
        // Only the first non-Refused error is kept; commitTransaction later rolls back and
        // rethrows it instead of committing.
        if (error.cause() != Error::Cause::Refused && !link.transactionBroken) link.transactionBroken = error;
        throw;
    }
}

}  // namespace

std::shared_ptr<Recordset> runSqlite(Connection::Impl& link, PreparedStatement& prepared, const std::vector<Value>& values) {
    sqlite3_stmt* st = prepared.stmt.get();
    sqlite3* db = link.handle;
    // Whether the statement writes decides both the savepoint and the refusal below; reads are
    // never refused.
    const bool writes = !sqlite3_stmt_readonly(st);
    // After SQLite rolled back on its own the connection is in autocommit, so a write here would
    // land outside the caller's transaction.
    if (link.transaction && link.transactionLost && writes)
        throw Error("The database rolled the transaction back; the statement is not run.");

    ResetOnExit resetOnExit{st};
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 0; i < count; ++i) {
        // sources maps each SQL parameter to an entry of values, so one value can feed several
        // parameters; an empty map means parameter i takes values[i].
        const std::size_t source =
            prepared.sources.empty() ? static_cast<std::size_t>(i) : static_cast<std::size_t>(prepared.sources[static_cast<std::size_t>(i)]);
        // SQLite counts parameters from 1, values from 0.
        const int rc = bind(st, i + 1, values[source]);
        if (rc != SQLITE_OK) throwSqliteError(db, rc);
    }

    const bool underSavepoint = link.transaction && writes;
    // Taken after binding, so a bind failure never leaves a savepoint open.
    if (underSavepoint) runOwnInTransaction(link, link.savepoint, "SAVEPOINT stmt");

    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    const int n = sqlite3_column_count(st);
    columns.reserve(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) columns.push_back(win::utf8ToCp437(sqlite3_column_name(st, c)));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) row.push_back(column(st, c));
        rows.push_back(std::move(row));
    }
    // The loop ends on SQLITE_DONE or on any error code.
    if (rc != SQLITE_DONE) {
        // Code and message are captured before the reset so later calls on the connection cannot
        // replace them.
        const int extended = sqlite3_extended_errcode(db);
        const std::string why = sqlite3_errmsg(db);
        // Reset here, ahead of ResetOnExit, so the failed statement is no longer running when
        // statementFailed rolls back to the savepoint.
        sqlite3_reset(st);
        const Error failure(why, sqliteCause(extended));
        if (underSavepoint) link.statementFailed(failure.cause(), why);
        throw failure;
    }
    // Released only after every row was read and the step returned SQLITE_DONE, which keeps the
    // statement's changes inside the transaction.
    if (underSavepoint) runOwnInTransaction(link, link.release, "RELEASE stmt");
    return std::make_shared<Recordset>(std::move(columns), std::move(rows));
}

}  // namespace ado
