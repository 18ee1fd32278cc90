// What the link reads of an SQLite file's own state: the journal it keeps and
// whether another connection has changed it.
#include <cctype>

#include "platform/ado/ado.h"
#include "platform/ado/connection_impl.h"

namespace ado {

std::string Connection::Impl::journalMode() {
    if (!handle) return {};
    sqlite3_stmt* raw = nullptr;
    // without a value the pragma only tells the mode; it changes nothing
    if (sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &raw, nullptr) != SQLITE_OK) return {};
    const SqliteStmt st(raw);
    std::string mode;
    if (sqlite3_step(st.get()) == SQLITE_ROW) {
        if (const auto* text = sqlite3_column_text(st.get(), 0)) mode = reinterpret_cast<const char*>(text);
    }
    for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return mode;
}

std::optional<std::int64_t> Connection::dataVersion() {
    Impl& link = *impl_;
    if (!link.isOpen || !link.handle) return std::nullopt;
    if (!link.dataVersion) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(link.handle, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        link.dataVersion.reset(raw);
        if (rc != SQLITE_OK) throwSqliteError(link.handle, rc);
    }
    sqlite3_stmt* st = link.dataVersion.get();
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        const Error failure(sqlite3_errmsg(link.handle), sqliteCause(sqlite3_extended_errcode(link.handle)));
        sqlite3_reset(st);
        throw failure;
    }
    const std::int64_t version = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return version;
}

}  // namespace ado
