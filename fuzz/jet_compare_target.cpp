// The rewritten comparisons against the comparison they stand for: a
// statement the program writes for Jet, run through the database link over
// a table with plain columns (and plain indexes), returns and changes the
// same rows as the same statement run unchanged over the same table whose
// columns are declared with the collation JET.
//
// Input: a byte of column types; the rows (a count, then two values each);
// the statement's shape; its condition, built from the bytes that follow.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sqlite.h"
#include "platform/win/cp437.h"
#include "scratch_folder.h"

namespace fuzz {

namespace {

using ado::Value;

// Three bits of the first byte choose each column's type. The empty entry declares no type, and
// TEXT is listed twice.
constexpr std::array<std::string_view, 8> kTypes = {"TEXT", "VARCHAR(10)", "CHAR(10)", "INTEGER",
                                                    "REAL", "NUMERIC",     "",         "TEXT"};

// Texts in code page 437 that Jet takes as equal in many ways: trailing
// blanks, letter case (ñ A4 / Ñ A5, é 82 / É 90), numbers written as texts.
constexpr std::array<std::string_view, 24> kTexts = {
    "",    " ",  "5",   "5 ",   "5  ",   " 5",   "05",   "5.0",     "50",       "a",   "A",   "a ",
    "A  ", "aB", "Ab ", "\xA4", "\xA5 ", "\x82", "\x90", "1.0E+20", "1.0e+20 ", "Inf", "x'y", "-5"};
// Letters for texts of the input's own.
constexpr std::string_view kLetters =
    "aAbB5 .\xA4\xA5\x82\x90"
    "eE+-'0";

// pick returns 0..25. The 24 fixed texts come first, and the last two choices build a text of 0 to
// 6 letters from kLetters instead.
std::string text(Input& in) {
    const std::size_t choice = in.pick(kTexts.size() + 2);
    if (choice < kTexts.size()) return std::string(kTexts[choice]);
    std::string own;
    for (std::size_t n = in.pick(7); n > 0; --n) own += kLetters[in.pick(kLetters.size())];
    return own;
}

// Choices 7 to 11 all give texts, so a text is drawn five times in twelve. Signed bytes give
// integers of -128..127, and their quarters give -32..31.75.
Value value(Input& in) {
    switch (in.pick(12)) {
        case 0: return std::monostate{};
        case 1: return std::int64_t{5};
        case 2: return static_cast<std::int64_t>(static_cast<std::int8_t>(in.byte()));
        case 3: return 5.0;
        case 4: return static_cast<double>(static_cast<std::int8_t>(in.byte())) / 4;
        // numbers written with an exponent, exact in the 15 digits of their text
        case 5: return std::array<double, 4>{1e20, -1e20, 1.5e-7, -2.5e-5}[in.pick(4)];
        case 6: return in.byte() % 2 == 0;
        default: return text(in);
    }
}

// A statement and the values its markers take, in order.
struct Statement {
    // Kept in code page 437; the collated road converts it to UTF-8 before SQLite sees it, and the
    // link is given it as is.
    std::string text;  // code page 437
    std::vector<Value> values;
};

// Doubles each quote, so x'y becomes 'x''y'.
std::string sqlLiteral(std::string_view t) {
    std::string q = "'";
    for (char c : t) {
        if (c == '\'') q += '\'';
        q += c;
    }
    return q + "'";
}

// At depth 3 and beyond, only comparisons are drawn, so NOT, parentheses, AND and OR nest at most
// three deep. Shapes 0 to 2 force "=", while 3 to 5 pick any operator. Each "?" pushes its value
// in the order the markers appear in the text.
void condition(Input& in, Statement& s, int depth) {
    constexpr std::array<std::string_view, 6> columns = {"a", "b", "t.a", "t.b", "[a]", "\"b\""};
    constexpr std::array<std::string_view, 8> comparisons = {"=", "==", "<>", "!=", "<", "<=", ">", ">="};
    const std::size_t shape = in.pick(depth >= 3 ? 6 : 10);
    if (shape < 6) {
        s.text += columns[in.pick(columns.size())];
        s.text += in.byte() & 1 ? " " : "";
        s.text += comparisons[shape < 3 ? 0 : in.pick(comparisons.size())];
        s.text += in.byte() & 1 ? " " : "";
        if (in.byte() & 1) {
            s.text += sqlLiteral(text(in));
        } else {
            s.text += '?';
            s.values.push_back(value(in));
        }
        return;
    }
    switch (shape) {
        case 6:
            s.text += "NOT ";
            condition(in, s, depth + 1);
            break;
        case 7:
            s.text += '(';
            condition(in, s, depth + 1);
            s.text += ')';
            break;
        case 8:
            condition(in, s, depth + 1);
            s.text += " AND ";
            condition(in, s, depth + 1);
            break;
        default:
            condition(in, s, depth + 1);
            s.text += " OR ";
            condition(in, s, depth + 1);
            break;
    }
}

// What a run gives: the rows of the statement, or of the table after it.
using Rows = std::vector<std::vector<double>>;

// An UPDATE returns no rows, so both roads compare the whole table's ids and counters afterwards.
const char* const kAfterChange = "SELECT id, n FROM t ORDER BY id";

// ---------------------------------------------------------------- the rewritten road

class Link {
public:
    // A fresh file gets a table written into it so that a database exists before the link opens
    // it. The command is bound once and reused for every statement.
    Link() {
        const std::filesystem::path file = scratchFolder() / "compare.db";
        std::filesystem::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE start (x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        connection_ = std::make_shared<ado::Connection>();
        connection_->Open("Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='" + file.string() + "'");
        command_.setActiveConnection(connection_);
    }
    // Old parameters are cleared first, so the values fill the "?" markers in order and nothing is
    // left over from the previous statement.
    std::shared_ptr<ado::Recordset> run(const std::string& text, const std::vector<Value>& values = {}) {
        command_.setCommandText(text);
        command_.clearParameters();
        for (const Value& v : values) command_.appendParameter(v);
        return command_.Execute();
    }

private:
    std::shared_ptr<ado::Connection> connection_;
    ado::Command command_;
};

// One link per process, reused across inputs; each input drops and remakes table t.
Link& link() {
    static Link the;
    return the;
}

// Anything other than an integer or a double becomes NaN, which same() counts as equal only to
// another NaN.
double number(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return NAN;
}

Rows linkRows(const std::shared_ptr<ado::Recordset>& rs) {
    Rows rows;
    for (; !rs->Eof(); rs->MoveNext()) {
        std::vector<double> row;
        for (const std::string& c : rs->columns()) row.push_back(number(rs->field(c)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---------------------------------------------------------------- the collated road

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// A text is converted to UTF-8 in a local string, so SQLITE_TRANSIENT makes SQLite copy it before
// the string goes away. A boolean binds as 0 or 1, and any other alternative binds as NULL.
void bind(sqlite3_stmt* st, int index, const Value& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) {
                const std::string utf8 = win::cp437ToUtf8(x);
                sqlite3_bind_text(st, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
            } else if constexpr (std::is_same_v<T, double>) {
                sqlite3_bind_double(st, index, x);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                sqlite3_bind_int64(st, index, x);
            } else if constexpr (std::is_same_v<T, bool>) {
                sqlite3_bind_int(st, index, x ? 1 : 0);
            } else {
                sqlite3_bind_null(st, index);
            }
        },
        v);
}

// nullopt when SQLite refuses the statement.
std::optional<Rows> collatedRows(sqlite3* db, const std::string& text, const std::vector<Value>& values) {
    const std::string utf8 = win::cp437ToUtf8(text);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, utf8.c_str(), static_cast<int>(utf8.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < values.size(); ++i) bind(st, static_cast<int>(i + 1), values[i]);
    Rows rows;
    int rc;
    // A step error after a good prepare also gives nullopt once the statement is finalized. NULL
    // columns become NaN, to match number() on the link's side.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<double> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row.push_back(sqlite3_column_type(st, c) == SQLITE_NULL ? NAN : sqlite3_column_double(st, c));
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return std::nullopt;
    return rows;
}

// Rows must match in order. The explicit NaN test is needed because NaN never compares equal with
// ==.
bool same(const Rows& a, const Rows& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (std::size_t k = 0; k < a[i].size(); ++k)
            if (!(a[i][k] == b[i][k] || (std::isnan(a[i][k]) && std::isnan(b[i][k])))) return false;
    }
    return true;
}

// Used only for failure reports. Texts are quoted as in SQL, and dates show their own text.
std::string shown(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>)
                return sqlLiteral(x);
            else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, std::int64_t>)
                return std::to_string(x);
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, rt::Date>)
                return x.toText();
            else
                return "NULL";
        },
        v);
}

// The statement, its values and the table, for the report of a failure.
std::string describe(const Statement& s, const std::string& columns, const std::vector<std::pair<Value, Value>>& rows) {
    std::string d = s.text + "\n  values:";
    for (const Value& v : s.values) d += ' ' + shown(v);
    d += "\n  table " + columns + ", rows (a, b):";
    for (const auto& [a, b] : rows) d += " (" + shown(a) + ", " + shown(b) + ")";
    return d;
}

}  // namespace

void jetCompare(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t types = in.byte();
    // Bits 0 to 2 type column a and bits 3 to 5 type column b; the top two bits are not used.
    const std::string_view typeA = kTypes[types & 7], typeB = kTypes[(types >> 3) & 7];
    std::vector<std::pair<Value, Value>> rows(in.pick(16));
    for (auto& row : rows) {
        row.first = value(in);
        row.second = value(in);
    }
    // The shape is read before the condition, so the condition's bytes come after it, even though
    // the shape is applied later.
    const std::size_t shape = in.pick(4);
    Statement where;
    condition(in, where, 0);

    Statement s;
    switch (shape) {
        case 0: s.text = "SELECT id FROM t WHERE "; break;
        case 1: s.text = "SELECT count(*) AS c FROM t WHERE "; break;
        case 2: s.text = "UPDATE t SET n=n+1 WHERE "; break;
        default: s.text = "SELECT id FROM t WHERE "; break;
    }
    s.text += where.text;
    s.values = where.values;
    if (shape == 0) s.text += " ORDER BY id";
    if (shape == 1) s.text += " GROUP BY a ORDER BY c";
    // Sorting on a and b makes the order of the collated columns itself part of the comparison,
    // and id breaks ties so both roads have one order.
    if (shape == 3) s.text += " ORDER BY a, b, id";

    // The table with collated columns, and the same rows.
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    // Owning the handle closes the in-memory database on every way out, including the throw from
    // fail.
    const Database collated(raw);
    // This comes before the CREATE TABLE whose columns name the collation JET.
    ado::registerJetFunctions(raw);
    const std::string columns = "(id INTEGER PRIMARY KEY, a " + std::string(typeA) + " COLLATE JET, b " +
                                std::string(typeB) + " COLLATE JET, n INTEGER DEFAULT 0)";
    sqlite3_exec(raw, ("CREATE TABLE t " + columns).c_str(), nullptr, nullptr, nullptr);
    const char* const insert = "INSERT INTO t (id, a, b) VALUES (?, ?, ?)";
    // Rows get ids 1..n. The results of the inserts are not checked, so a refused row is simply
    // missing on this side.
    for (std::size_t i = 0; i < rows.size(); ++i)
        collatedRows(raw, insert, {static_cast<std::int64_t>(i + 1), rows[i].first, rows[i].second});

    // The table with plain columns and indexes, through the link.
    Link& plain = link();
    // A failure while building the plain table fails the target itself, not just this statement.
    try {
        plain.run("DROP TABLE IF EXISTS t");
        plain.run("CREATE TABLE t (id INTEGER PRIMARY KEY, a " + std::string(typeA) + ", b " + std::string(typeB) +
                  ", n INTEGER DEFAULT 0)");
        plain.run("CREATE INDEX t_a ON t (a)");
        plain.run("CREATE INDEX t_b ON t (b)");
        plain.run("CREATE INDEX t_ua ON t (upper(rtrim(a)))");
        for (std::size_t i = 0; i < rows.size(); ++i)
            plain.run(insert, {static_cast<std::int64_t>(i + 1), rows[i].first, rows[i].second});
    } catch (const ado::Error& e) {
        fail(std::string("the plain table cannot be made: ") + e.what());
    }

    std::optional<Rows> expected = collatedRows(raw, s.text, s.values);
    std::optional<Rows> got;
    try {
        // The link refusing the statement with ado::Error leaves got empty, so it matches SQLite
        // refusing it on the collated road.
        got = linkRows(plain.run(s.text, s.values));
    } catch (const ado::Error&) {
    }
    // Both roads must agree on whether the statement runs; when both refuse, there is nothing more
    // to compare.
    if (expected.has_value() != got.has_value()) fail("one road refuses what the other runs: " + describe(s, columns, rows));
    if (!expected) return;
    // Both roads have already run the UPDATE, so each road's changed table is read back with the
    // same SELECT.
    if (shape == 2) {
        expected = collatedRows(raw, kAfterChange, {});
        got = linkRows(plain.run(kAfterChange));
    }
    if (!same(*expected, *got)) fail("the rewritten statement gives other rows: " + describe(s, columns, rows));
}

}  // namespace fuzz
