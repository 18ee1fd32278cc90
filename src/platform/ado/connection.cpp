#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

#include <cctype>
#include <cstdio>

#include "platform/ado/ado.h"
#include "platform/ado/connection_impl.h"
#include "platform/ado/driver_error.h"
#include "platform/ado/connection_string.h"
#include "platform/ado/database_file.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_sqlite.h"
#include "platform/ado/odbc_drivers.h"
#include "platform/win/cp437.h"
#include "platform/win/paths.h"
#include "platform/rt/xbase_text.h"

namespace ado {

namespace {

// A program that keeps many distinct statement texts (it does not: a posting
// uses about twenty) would otherwise grow the cache without end.
constexpr std::size_t kMaxPreparedStatements = 256;

using rt::equalsIgnoringCase;

QString uniqueConnectionName(const void* owner) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "dalvo-ado-%p", owner);
    return QString::fromLatin1(buf);
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

}  // namespace

void Connection::Impl::open(const std::string& connectionString) {
    if (isOpen) throw Error("Operation is not allowed when the object is open.");
    const auto pairs = parseConnectionString(connectionString);
    const auto provider = pairs.find("provider");
    if (provider == pairs.end() || !equalsIgnoringCase(provider->second, "Microsoft.Jet.OLEDB.4.0"))
        throw Error("Provider cannot be found. It may not be properly installed.");
    const auto source = pairs.find("data source");
    if (source == pairs.end() || source->second.empty()) throw Error("Data source name not found and no default driver specified.");

    const std::filesystem::path file = win::toNativePath(source->second);
    const std::string shown = file.string();
    const DatabaseKind kind = databaseKind(file);
    if (kind == DatabaseKind::Missing) throw Error("Could not find file '" + shown + "'.");
    if (kind == DatabaseKind::Other) throw Error("Unrecognized database format '" + shown + "'.");

    name = uniqueConnectionName(this);
    QString odbcConnect;
    const char* qtDriver = "QSQLITE";
    if (kind == DatabaseKind::Jet) {
        const auto driver = accessOdbcDriver(installedOdbcDrivers());
        if (!driver) throw Error("No ODBC driver for Access databases is installed; cannot open '" + shown + "'.");
        qtDriver = "QODBC";
        odbcConnect = QString::fromStdString("DRIVER={" + *driver + "};DBQ=" + shown + ";");
    } else if (route == Route::Odbc) {
        const auto drivers = installedOdbcDrivers();
        bool haveSqlite3 = false;
        for (const auto& d : drivers) haveSqlite3 = haveSqlite3 || d == "SQLite3";
        if (!haveSqlite3) throw Error("The SQLite3 ODBC driver is not installed; cannot open '" + shown + "'.");
        const auto extension = jetExtensionFile();
        if (!extension) throw Error("The Jet extension jetsqlite is missing beside the program; cannot open '" + shown + "' through ODBC.");
        qtDriver = "QODBC";
        odbcConnect = QString::fromStdString("DRIVER=SQLite3;Database=" + shown + ";LoadExt=" + extension->string() +
                                             ";Timeout=" + std::to_string(busyTimeout.count()) + ";");
    }

    db = QSqlDatabase::addDatabase(QString::fromLatin1(qtDriver), name);
    if (!db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw Error(std::string("The Qt database driver ") + qtDriver + " is not available.");
    }
    if (odbcConnect.isEmpty()) {
        db.setDatabaseName(QString::fromStdString(shown));
    } else {
        db.setDatabaseName(odbcConnect);
        // Jet's currency and decimal columns arrive as floating point
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }
    if (!db.open()) {
        const std::string why = driverErrorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw Error("Cannot open '" + shown + "': " + why);
    }
    isOpen = true;
    sqliteDialect = kind == DatabaseKind::Sqlite;
    if (kind == DatabaseKind::Sqlite && route == Route::Native) {
        sqlite3* handle = sqliteHandle(db);
        if (!handle) {
            close();
            throw Error("The SQLite driver gives no handle; cannot open '" + shown + "'.");
        }
        try {
            registerJetFunctions(handle);
        } catch (...) {
            close();
            throw;
        }
        this->handle = handle;
        applyBusyTimeout();
        // The file keeps the journal it came with: a company database often
        // sits in a shared folder, where a write-ahead log does not work
        // across machines. Where the file already keeps a write-ahead log,
        // normal syncing keeps each commit cheap without risking the file:
        // after a crash or a power cut the database is whole, at worst
        // without its last commits. A rollback journal keeps SQLite's full
        // syncing, without which a power cut could damage the file.
        if (journalMode() == "wal") sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // The savepoints the statements of a transaction run under keep what
        // they would undo in memory: a document's worth of pages, which in a
        // temporary file would be written out again for every document.
        sqlite3_exec(handle, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    }
}

void Connection::Impl::close() {
    if (transaction) {
        try {
            rollbackTransaction();
        } catch (const Error&) {
            // closing ends the transaction whatever the database says
        }
    }
    statements.clear();
    for (SqliteStmt* own : {&begin, &commit, &rollback, &savepoint, &release, &rollbackTo, &partBegin, &partRelease,
                            &partRollbackTo, &dataVersion})
        own->reset();
    handle = nullptr;
    if (!name.isEmpty()) {
        if (db.isOpen()) db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        name.clear();
    }
    isOpen = false;
    sqliteDialect = false;
}

PreparedStatement& Connection::Impl::prepared(const std::string& text) {
    if (auto it = statements.find(text); it != statements.end()) return it->second;
    if (statements.size() >= kMaxPreparedStatements) statements.clear();

    PreparedStatement st;
    std::string sent;
    if (sqliteDialect) {
        SqliteStatement s = toSqliteStatement(text);
        sent = std::move(s.text);
        st.markers = s.markers;
        st.sources = std::move(s.sources);
    } else {
        sent = text;
        st.markers = countMarkers(text);
    }
    if (handle) {
        const std::string utf8 = win::cp437ToUtf8(sent);
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(handle, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                          &raw, nullptr);
        st.stmt.reset(raw);
        if (rc != SQLITE_OK) throwSqliteError(handle, rc);
        if (!raw) throw Error("The statement text holds no statement.");
        // Values are bound to the ? markers alone: a numbered or named
        // parameter (?2, :name, $name) would ask for a value never given.
        const std::size_t bound = st.sources.empty() ? static_cast<std::size_t>(st.markers) : st.sources.size();
        if (static_cast<std::size_t>(sqlite3_bind_parameter_count(raw)) != bound)
            throw Error("The statement's parameters are not all ? markers.");
        ++preparations;
        return statements.emplace(text, std::move(st)).first->second;
    }
    st.query = std::make_unique<QSqlQuery>(db);
    st.query->setForwardOnly(true);
    if (!st.query->prepare(QString::fromStdString(win::cp437ToUtf8(sent)))) throw Error(driverErrorText(st.query->lastError()));
    ++preparations;
    return statements.emplace(text, std::move(st)).first->second;
}

Connection::Connection() : Connection(Route::Native) {}
Connection::Connection(Route route) : impl_(std::make_unique<Impl>(route)) {}
Connection::~Connection() = default;

void Connection::Open(const std::string& connectionString) { impl_->open(connectionString); }
void Connection::Close() { impl_->close(); }
bool Connection::isOpen() const { return impl_->isOpen; }

void Connection::setBusyTimeout(std::chrono::milliseconds wait) {
    impl_->busyTimeout = wait;
    impl_->applyBusyTimeout();
}
std::chrono::milliseconds Connection::busyTimeout() const { return impl_->busyTimeout; }

void Connection::Impl::applyBusyTimeout() {
    if (handle) sqlite3_busy_timeout(handle, static_cast<int>(busyTimeout.count()));
}

std::string Connection::driverName() const { return impl_->isOpen ? impl_->db.driverName().toStdString() : std::string(); }
std::size_t Connection::preparations() const { return impl_->preparations; }

}  // namespace ado
