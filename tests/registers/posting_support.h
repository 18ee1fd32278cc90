#pragma once
// What the tests of the voucher writer and the postings share: a company
// database opened as a company opening opens it, a second, plain SQLite
// connection on the same file to look at what arrived (and to seed rows or
// add refusals), work tables filled record by record, and the comparisons of
// the voucher lines that arrived with the lines expected.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/context.h"
#include "demo_schema.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sqlite.h"
#include "platform/dbf/table.h"
#include "platform/rt/date.h"
#include "registers/register_layout.h"
#include "registers/voucher_writer.h"
#include "support/context_fixture.h"

namespace posting_test {

// A value as SQLite holds it.
using Cell = std::variant<std::monostate, std::int64_t, double, std::string>;
using Row = std::map<std::string, Cell>;

inline std::string textOf(const Cell& c) {
    if (const auto* s = std::get_if<std::string>(&c)) return *s;
    throw std::runtime_error("not a text");
}
inline double numberOf(const Cell& c) {
    if (const auto* d = std::get_if<double>(&c)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&c)) return static_cast<double>(*i);
    throw std::runtime_error("not a number");
}

class CompanyDatabase {
public:
    CompanyDatabase(const std::filesystem::path& folder, dalvo::ProcessVariables& vars, bool withSampleData = true,
                    ado::Route route = ado::Route::Native, demo::Schema schema = demo::Schema::Demo)
        : path_(folder / "empresa01.mdb") {
        demo::createCompanyDatabase(path_, withSampleData, schema);
        auto connection = std::make_shared<ado::Connection>(route);
        connection->Open("Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='" + path_.string() + "'");
        auto command = std::make_shared<ado::Command>();
        command->setActiveConnection(connection);
        vars.OCON = connection;
        vars.OCOMANDO = command;

        sqlite3* raw = nullptr;
        if (sqlite3_open(path_.string().c_str(), &raw) != SQLITE_OK) throw std::runtime_error("cannot open");
        raw_.reset(raw);
        ado::registerJetFunctions(raw);
    }

    const std::filesystem::path& path() const { return path_; }

    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(raw_.get(), sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(why + " in " + sql);
        }
    }

    std::vector<Row> rows(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw_.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(raw_.get())) + " in " + sql);
        std::vector<Row> out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                Cell cell;
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: cell = static_cast<std::int64_t>(sqlite3_column_int64(st, i)); break;
                case SQLITE_FLOAT: cell = sqlite3_column_double(st, i); break;
                case SQLITE_TEXT:
                    cell = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
                    break;
                default: break;
                }
                row[sqlite3_column_name(st, i)] = cell;
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return out;
    }

    // The voucher lines in the order they were written.
    std::vector<Row> lines() { return rows("SELECT * FROM zel_vou ORDER BY id"); }
    // One total column of one chart row (matched byte for byte).
    double total(const std::string& cuenta, const std::string& column) {
        auto r = rows("SELECT " + column + " AS v FROM zel_plan WHERE cuenta = '" + cuenta + "' COLLATE BINARY");
        if (r.size() != 1) throw std::runtime_error("no single chart row " + cuenta);
        return numberOf(r[0]["v"]);
    }
    // Every month total of every account, to see that nothing moved.
    std::vector<Row> allTotals() { return rows("SELECT * FROM zel_plan ORDER BY id"); }

private:
    struct CloseDb {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::filesystem::path path_;
    std::unique_ptr<sqlite3, CloseDb> raw_;
};

// A work-table value: a text, a number or a date.
using FieldValue = std::variant<std::string, double, rt::Date>;
using Record = std::vector<std::pair<std::string, FieldValue>>;

// Creates the register's work table empty and opens it under its name, as the
// workbook import leaves it.
inline dbf::Table& openWorkTable(dalvo::Context& ctx, const dalvo::RegisterLayout& layout) {
    const auto file = ctx.workFolder / (std::string(layout.workTable) + ".dbf");
    dbf::createTable(file, layout.structure);
    dbf::Table* table = ctx.areas.open(layout.workTable, file, dbf::OpenOptions{});
    if (!table) throw std::runtime_error("work table not opened");
    return *table;
}

inline void append(dbf::Table& table, const Record& record) {
    table.appendBlank();
    for (const auto& [field, value] : record) {
        if (const auto* s = std::get_if<std::string>(&value)) table.putString(field, *s);
        else if (const auto* d = std::get_if<double>(&value)) table.putNumber(field, *d);
        else table.putDate(field, std::get<rt::Date>(value));
    }
}

inline rt::Date date(int y, int m, int d) { return rt::Date::fromYmd(y, m, d); }

// A text padded with blanks to a field's width, as the work table gives it back.
inline std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A voucher line of account 6011 with the given debit, its other texts
// single blanks.
inline dalvo::VoucherLine accountLine(double debit) {
    dalvo::VoucherLine line;
    line.voucher = 1;
    line.origin = line.currency = line.balanceFlag = line.ecar = line.number = line.docType = line.igvMark =
        line.rut = line.description = line.costCentre = line.budget = line.fe = line.refDocType = line.refNumber =
            line.secondRefDocType = line.rCodDes = line.rNumDes = line.rCodTasa = line.rIndRet = " ";
    line.paymentMeans = line.secondNumber = std::string(" ");
    line.rate = 1;
    line.account = "6011";
    line.debit = debit;
    return line;
}

// A record with some fields changed: a field already in it takes the new
// value, a field not in it is added at the end.
Record with(Record record, const Record& changes);

// One register's posting under test: a working folder with its context, the
// company database with its sample data, and the register's work table open
// and empty.
template <const dalvo::RegisterLayout& (*Register)()>
struct RegisterPostingTest : ::testing::Test {
    testing_support::ContextFixture f;
    CompanyDatabase db{f.dir.path(), f.vars};
    dbf::Table& table = openWorkTable(f.ctx, Register());
};

// One voucher line as far as the postings decide it: its account and sides.
struct ExpectedLine {
    std::string cuenta;
    double debe, haber;
};

// One row of a register in the work table and the voucher lines it posts.
struct LinesCase {
    const char* name;
    Record row;
    std::vector<ExpectedLine> lines;
};
void PrintTo(const LinesCase& c, std::ostream* os);

// The voucher lines carry the expected accounts (blank-padded to the field)
// and sides, in the order given.
void expectLines(const std::vector<Row>& lines, const std::vector<ExpectedLine>& expected);

// The given columns of one row hold the given values: numbers compared as
// doubles, everything else (text, NULL) exactly. A column the row lacks
// counts as NULL.
void expectColumns(Row row, const std::map<std::string, Cell>& expected);

// Every voucher line holds the columns `expected` gives for the i-th line
// written, and besides those what every posted line holds alike, whatever the
// register: the user, the line's key, and the columns no posting fills.
void expectEveryLine(const std::vector<Row>& lines,
                     const std::function<std::map<std::string, Cell>(std::size_t i)>& expected);

}  // namespace posting_test

namespace demo {
// How the tests show a company database's schema.
inline void PrintTo(Schema schema, std::ostream* os) {
    *os << (schema == Schema::Demo ? "Demo" : schema == Schema::Plain ? "Plain" : "OtherProgram");
}
}  // namespace demo
