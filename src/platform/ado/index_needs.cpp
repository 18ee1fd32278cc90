// The indexes the program's statements need on an SQLite file. Whether the
// file already has one that serves a need is asked of SQLite's own planner:
// a probe that finds the rows of the leading keys and orders them by the last
// key must neither read the whole table nor sort, which holds exactly when an
// index begins with those keys (whatever its name, its collation as the
// column's, a unique or a primary key included).
#include <string>

#include "platform/ado/ado.h"
#include "platform/ado/connection_impl.h"

namespace ado {

namespace {

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string probe(const Connection::IndexNeed& need) {
    std::string sql = "EXPLAIN QUERY PLAN SELECT 1 FROM " + quoted(need.table);
    for (std::size_t k = 0; k + 1 < need.keys.size(); ++k) sql += (k == 0 ? " WHERE " : " AND ") + need.keys[k] + " = ?";
    return sql + " ORDER BY " + need.keys.back();
}

enum class Served { Yes, No, Unknown };

// Unknown when the probe does not prepare: the table or a column is missing.
Served served(sqlite3* handle, const Connection::IndexNeed& need) {
    if (need.keys.empty()) return Served::Yes;
    sqlite3_stmt* raw = nullptr;
    const std::string sql = probe(need);
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return Served::Unknown;
    const SqliteStmt st(raw);
    bool scans = false, sorts = false;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(st.get(), 3);
        const std::string detail = text ? reinterpret_cast<const char*>(text) : "";
        scans = scans || detail.rfind("SCAN", 0) == 0;
        sorts = sorts || detail.find("TEMP B-TREE") != std::string::npos;
    }
    if (rc != SQLITE_DONE) return Served::Unknown;
    // With a single key the whole table is read in the index's order.
    const bool servedHere = !sorts && (need.keys.size() == 1 || !scans);
    return servedHere ? Served::Yes : Served::No;
}

bool exec(sqlite3* handle, const std::string& sql) {
    return sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

std::vector<std::string> Connection::addIndexes(const std::vector<IndexNeed>& needs) {
    Impl& link = *impl_;
    if (!link.isOpen || !link.handle || link.transaction) return {};
    sqlite3* handle = link.handle;

    std::vector<const IndexNeed*> missing;
    for (const auto& need : needs) {
        switch (served(handle, need)) {
        case Served::Yes:
            break;
        case Served::No:
            missing.push_back(&need);
            break;
        case Served::Unknown:
            return {};  // not the tables the needs are for: the file is left as it is
        }
    }
    if (missing.empty()) return {};

    if (!exec(handle, "BEGIN IMMEDIATE")) return {};
    std::vector<std::string> created;
    for (const IndexNeed* need : missing) {
        std::string sql = "CREATE INDEX IF NOT EXISTS " + quoted(need->name) + " ON " + quoted(need->table) + " (";
        for (std::size_t k = 0; k < need->keys.size(); ++k) sql += (k ? ", " : "") + need->keys[k];
        if (!exec(handle, sql + ")")) {
            exec(handle, "ROLLBACK");
            return {};
        }
        created.push_back(need->name);
    }
    if (!exec(handle, "COMMIT")) {
        if (!sqlite3_get_autocommit(handle)) exec(handle, "ROLLBACK");
        return {};
    }
    return created;
}

}  // namespace ado
