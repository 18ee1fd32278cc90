#pragma once
// The company database link: connection, command with positional values and
// record set, with the members the program uses. Provider
// Microsoft.Jet.OLEDB.4.0: an SQLite file opens with Qt's SQLite driver (the
// embedded default), an Access file through ODBC's Access driver where one is
// installed. Text crosses as code page 437: values and results are the
// program's 8-bit text.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rt/date.h"

namespace ado {

// A database NULL arrives as std::monostate (a missing value).
using Value = std::variant<std::monostate, std::string, double, std::int64_t, rt::Date, bool>;

inline bool isMissing(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// Any failure of the link: no driver, a file that is no database, a statement
// the database rejects. Its cause tells a refusal by the database's own rules
// or by its SQL (a constraint, a trigger, an unknown column) from a database
// that another program holds locked past the wait (busy) and from a failure
// of the database itself (its disk, its file).
class Error : public std::runtime_error {
public:
    enum class Cause { Refused, Busy, Failure };
    explicit Error(const std::string& what, Cause cause = Cause::Refused) : std::runtime_error(what), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// How a connection reaches its file. Native: an SQLite file through Qt's
// SQLite driver, an Access file through ODBC's Access driver. Odbc: every
// file through ODBC, an SQLite file with the SQLite ODBC driver ("SQLite3")
// and the Jet extension loaded into it, so the same statements can be run
// over both roads.
enum class Route { Native, Odbc };

class Connection {
public:
    Connection();
    explicit Connection(Route route);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='<path>'" (OLE DB
    // connection-string quoting). Throws Error.
    void Open(const std::string& connectionString);
    void Close();
    bool isOpen() const;

    // "QSQLITE" or "QODBC" while open, else empty.
    std::string driverName() const;

    // How long a statement waits for a database that another program holds
    // locked before it fails as busy. On an SQLite file opened natively it
    // applies at once; over ODBC from the next Open.
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{30000};
    void setBusyTimeout(std::chrono::milliseconds wait);
    std::chrono::milliseconds busyTimeout() const;

    // One transaction at a time. On an SQLite file BeginTrans takes the write
    // lock at once (BEGIN IMMEDIATE), so that no other writer comes between
    // the statements of the transaction; inside it every statement runs under
    // a savepoint of its own, and a statement that fails is undone alone while
    // the others stand. CommitTrans throws Error when the commit fails or when
    // a statement inside failed for a cause other than a refusal (busy, a
    // failure of the database); the transaction is then rolled back. When the
    // database itself rolls the transaction back (a trigger's rule), the rest
    // of it is refused and CommitTrans ends it without a word.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // Several units of work under one commit: inside a transaction on an
    // SQLite file opened natively, a part is a savepoint that the unit's
    // statements run under, so the unit can be undone alone while the units
    // before it stand. canKeepParts is false elsewhere (each unit then needs
    // a transaction of its own). undoPart leaves the transaction standing and
    // forgets a failure of the part's own statements; it throws Error when
    // the database no longer holds the transaction.
    bool canKeepParts() const;
    void beginPart();
    void keepPart();
    void undoPart();

    // What became of the open transaction's statements: all stand (Standing),
    // one failed for a cause other than a refusal and CommitTrans would throw
    // it (Broken), or the database rolled the whole transaction back (Lost).
    enum class TransactionState { Standing, Broken, Lost };
    TransactionState transactionState() const;

    // On an SQLite file opened natively: a number that changes whenever
    // another connection, of this program or any other, has committed a
    // change to the file since this connection last looked; its own commits
    // leave it as it is. Nothing on other databases.
    std::optional<std::int64_t> dataVersion();

    // An index that statements of the program need so as not to read a whole
    // table at each run: its name (the program's own), its table and its
    // keys in order (columns, or expressions of plain SQLite's own
    // functions).
    struct IndexNeed {
        std::string name;
        std::string table;
        std::vector<std::string> keys;
    };
    // On an SQLite file opened natively: creates, in one transaction, each
    // needed index that no index of its table already serves, and returns
    // the names created. A table or column the file lacks, or a file that
    // cannot be written, creates none of them and is no failure: the
    // statements give the same results without them. Nothing on other
    // databases.
    std::vector<std::string> addIndexes(const std::vector<IndexNeed>& needs);

    // A posting writes many transactions. Between these two calls the
    // write-ahead log of an SQLite file that keeps one is checkpointed only
    // when it has grown large, and endImport checkpoints it once; every
    // commit stays as durable as outside an import. Nothing on other
    // databases.
    void beginImport();
    void endImport();
    // Statements prepared on this connection since it opened; a text run again
    // reuses its prepared statement.
    std::size_t preparations() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

class Recordset {
public:
    bool Eof() const { return pos_ >= rows_.size(); }
    bool Bof() const { return bof_; }
    void MoveFirst();
    void MoveNext();
    // Fields(name):Value of the current row; throws Error for an unknown column
    // or past the ends.
    const Value& field(std::string_view name) const;
    std::size_t rowCount() const { return rows_.size(); }
    const std::vector<std::string>& columns() const { return columns_; }

    // Filled by the command.
    Recordset(std::vector<std::string> columns, std::vector<std::vector<Value>> rows);

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<Value>> rows_;
    std::size_t pos_ = 0;
    bool bof_ = false;
};

class Command {
public:
    Command();
    ~Command();
    void setActiveConnection(std::shared_ptr<Connection> connection);

    void setCommandText(std::string text);
    const std::string& commandText() const { return text_; }
    // Values bound to the positional markers, in order.
    void clearParameters() { params_.clear(); }
    void appendParameter(Value value) { params_.push_back(std::move(value)); }

    // Runs the statement. A statement that returns rows gives its record set
    // (BOF and EOF both true when empty, else on its first row); any other
    // gives an empty one. Throws Error.
    std::shared_ptr<Recordset> Execute();

    struct Impl;

private:
    std::shared_ptr<Connection> connection_;
    std::string text_;
    std::vector<Value> params_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ado
