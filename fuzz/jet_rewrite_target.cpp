// The rewriting of the program's Jet statements for SQLite, over any text:
// markers are counted as the program binds them, every marker sent takes one
// of the program's values, a text sent as written is sent whole, and a
// statement SQLite takes as written is still one it takes once rewritten.
//
// Input: the statement's text.
#include <sqlite3.h>

#include <memory>
#include <string>

#include "fuzz_check.h"
#include "fuzz_targets.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_sqlite.h"

namespace fuzz {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// Tables with the names and columns the program's statements use, and the
// Jet functions; statements are prepared on it, never run.
sqlite3* schema() {
    static const std::unique_ptr<sqlite3, CloseDatabase> db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        ado::registerJetFunctions(handle);
        sqlite3_exec(handle,
                     "CREATE TABLE t (a TEXT, b INTEGER, c REAL, d, k TEXT, v TEXT, w TEXT);"
                     "CREATE TABLE u (k TEXT, v TEXT);"
                     "CREATE TABLE zel_vou (cuenta TEXT, rut TEXT, doc TEXT, numero TEXT, mesv TEXT, mesc TEXT, "
                     "mtv TEXT, auser TEXT, debe REAL, haber REAL, tc REAL);"
                     "CREATE TABLE zel_plan (cuenta TEXT, nombre TEXT, debe03 REAL, haber03 REAL);"
                     "CREATE TABLE zel_pc (rut TEXT, rs TEXT, saldod REAL, saldos REAL);",
                     nullptr, nullptr, nullptr);
        return std::unique_ptr<sqlite3, CloseDatabase>(handle);
    }();
    return db.get();
}

struct Preparing {
    bool ok = false;
    bool openQuote = false;  // refused for a literal or a quoted name left open
};

Preparing prepare(const std::string& text) {
    sqlite3_stmt* st = nullptr;
    Preparing result;
    result.ok = sqlite3_prepare_v2(schema(), text.c_str(), static_cast<int>(text.size()), &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    if (!result.ok) {
        const std::string_view why = sqlite3_errmsg(schema());
        constexpr std::string_view unrecognized = "unrecognized token: \"";
        result.openQuote = why.starts_with(unrecognized) && why.size() > unrecognized.size() &&
                           std::string_view("'\"`[").find(why[unrecognized.size()]) != std::string_view::npos;
    }
    return result;
}

}  // namespace

void jetRewrite(const std::uint8_t* data, std::size_t size) {
    const std::string_view jet(reinterpret_cast<const char*>(data), size);
    const ado::SqliteStatement s = ado::toSqliteStatement(jet);
    check(s.markers == ado::countMarkers(jet), "the rewriting counts other markers than the program binds");
    if (s.sources.empty()) {
        // Sent as written, or a statement without markers.
        check(s.text == jet || s.markers == 0, "a text sent as written but changed");
    } else {
        check(static_cast<int>(s.sources.size()) == ado::countMarkers(s.text),
              "markers sent without a value, or values without their marker");
        for (int source : s.sources)
            check(source >= 0 && source < s.markers, "a marker bound to no value of the program");
    }
    // The rewriting keeps a statement whole: what SQLite takes as the program
    // wrote it, it takes rewritten. And a literal or name left open is never
    // copied: such a statement goes as written, for SQLite to refuse.
    if (jet.find('\0') != std::string_view::npos) return;
    const Preparing original = prepare(std::string(jet));
    if (original.ok) check(prepare(s.text).ok, "a statement SQLite takes is broken by the rewriting");
    if (original.openQuote) check(s.text == jet, "a statement with a literal left open is rewritten");
}

}  // namespace fuzz
