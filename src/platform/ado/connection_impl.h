#pragma once
// The inside of a connection: its Qt database connection under a name of its
// own, and the statements prepared on it, one per statement text, so that a
// statement run thousands of times during a posting is prepared once. On an
// SQLite file opened natively the statements are prepared and run through
// the SQLite C API on the handle of Qt's connection; over ODBC they are Qt
// queries.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ado/ado.h"

namespace ado {

struct FinalizeStatement {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using SqliteStmt = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

struct PreparedStatement {
    std::unique_ptr<QSqlQuery> query;  // over ODBC
    SqliteStmt stmt;                   // on an SQLite file opened natively
    int markers = 0;                   // markers of the program's text
    std::vector<int> sources;          // value index per marker sent; empty: one to one
};

struct Connection::Impl {
    explicit Impl(Route r) : route(r) {}
    ~Impl() { close(); }

    void open(const std::string& connectionString);
    void close();
    // The prepared statement of a text (8-bit, as the program writes it).
    PreparedStatement& prepared(const std::string& text);

    // Runs a fixed statement of the link's own (BEGIN, SAVEPOINT ...) on the
    // SQLite handle, prepared once; throws Error.
    void runOwn(SqliteStmt& slot, const char* sql);
    void applyBusyTimeout();

    // A statement failed inside the transaction: `cause` and `why` as the
    // database gave them. Undoes the statement alone where the transaction
    // still stands.
    void statementFailed(Error::Cause cause, const std::string& why);
    // The journal mode the file keeps, in lower case ("delete", "wal", ...);
    // empty when it cannot be read.
    std::string journalMode();
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    void beginPart();
    void keepPart();
    void undoPart();

    Route route;
    QString name;
    QSqlDatabase db;
    sqlite3* handle = nullptr;  // an SQLite file opened natively
    bool isOpen = false;
    bool sqliteDialect = false;  // statements rewritten for SQLite, Jet functions present
    std::unordered_map<std::string, PreparedStatement> statements;
    std::size_t preparations = 0;
    std::chrono::milliseconds busyTimeout = Connection::kDefaultBusyTimeout;

    bool transaction = false;
    bool transactionLost = false;        // the database rolled it back
    std::optional<Error> transactionBroken;  // a statement failed for a cause other than a refusal
    SqliteStmt begin, commit, rollback, savepoint, release, rollbackTo;
    SqliteStmt partBegin, partRelease, partRollbackTo, dataVersion;
    bool inPart = false;
};

// Throws the Error of the last failure on an SQLite handle, with its cause.
[[noreturn]] void throwSqliteError(sqlite3* handle, int code);
Error::Cause sqliteCause(int code);

}  // namespace ado
