// Posting speed: 10,000 purchase rows (four voucher lines each, then the
// person insert; one transaction per row) into a company database that
// already holds 500,000 voucher lines, once of the demo schema and once with
// plain columns and plain indexes. Each is set against a plain C++ program
// on the SQLite C API, without Qt and without the link, that runs the same
// statements as the link sends them (the same texts, values, savepoints and
// one commit per row) on a copy of the same database.
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "demo_schema.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_sqlite.h"
#include "platform/dbf/table.h"
#include "registers/posting_line_key.h"
#include "registers/posting_person.h"
#include "registers/purchase_posting.h"
#include "registers/register_layout.h"
#include "support/context_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRows = 10000;
constexpr int kExistingLines = 500000;
constexpr int kSuppliers = 200;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const std::filesystem::path& file) {
        if (sqlite3_open(file.string().c_str(), &handle) != SQLITE_OK) throw std::runtime_error("open");
        ado::registerJetFunctions(handle);
    }
    ~Db() { sqlite3_close(handle); }
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string why = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(why);
        }
    }
};

// Lines of another period, as a company's voucher table holds them after a
// few years of postings.
void fillExistingLines(const std::filesystem::path& file) {
    Db db(file);
    db.exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle,
                       "INSERT INTO zel_vou (auser, afecha, ahora, moneda, t, mtv, vou, cuenta, debe, haber, tc, "
                       "numero, mesv, doc, fecha, rut, glosa) VALUES ('MOTOR', '02/01/2015', '10:00:00', 'S', '02', "
                       "?, ?, ?, ?, ?, 1, ?, '06', '01', '15/06/2015', ?, 'Linea anterior')",
                       -1, &st, nullptr);
    const char* accounts[] = {"6011", "4011", "4018", "4212"};
    for (int i = 0; i < kExistingLines; ++i) {
        const std::string mtv = "MOTOR" + std::to_string(10000000 + i);
        const std::string numero = std::string("F").append(std::to_string(i / 4));
        const std::string rut = std::to_string(20100000000LL + i % 5000);
        sqlite3_bind_text(st, 1, mtv.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, i / 4 % 99999);
        sqlite3_bind_text(st, 3, accounts[i % 4], -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, i % 4 == 3 ? 0.0 : 10.0);
        sqlite3_bind_double(st, 5, i % 4 == 3 ? 30.0 : 0.0);
        sqlite3_bind_text(st, 6, numero.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 7, rut.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.handle));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    db.exec("COMMIT");
}

void fillWorkTable(dbf::Table& t) {
    for (int i = 0; i < kRows; ++i) {
        t.appendBlank();
        t.putString("mesv", "03");
        t.putString("t", "02");
        t.putNumber("vou", i % 99999);
        t.putDate("fecha", rt::Date::fromYmd(2016, 3, 1 + i % 28));
        t.putString("doc", i % 10 == 9 ? "07" : "01");
        t.putString("numero", "F001-" + std::to_string(i));
        t.putDate("fechad", rt::Date::fromYmd(2016, 3, 1 + i % 28));
        t.putString("codigo", "PROV" + std::to_string(i % kSuppliers));
        t.putNumber("neto", 100 + i % 1000);
        t.putNumber("neto2", 12.5);
        t.putNumber("igv", 18);
        t.putNumber("neto7", 1.25);
        t.putString("moneda", i % 3 == 0 ? "D" : "S");
        t.putNumber("tc", i % 3 == 0 ? 3.25 : 1);
        t.putString("glosa", "Compra de O'Brien; lote " + std::to_string(i));
        t.putString("ctagto", "6011");
        t.putString("ctaimp", "4011");
        t.putString("ctaotr", "4018");
        t.putString("ctatot", "4212");
        t.putString("cc", "CC01");
        t.putString("rnum", "R-" + std::to_string(i));
        t.putString("ruc", std::to_string(20100000000LL + i % kSuppliers));
        t.putString("rs", "Proveedor " + std::to_string(i % kSuppliers));
        t.putString("tipo", "J");
        t.putString("tdoci", "6");
        t.putString("tbien", "1");
    }
}

// The statements as the link sends them to SQLite.
std::string sent(const std::string& jetText) { return ado::toSqliteStatement(jetText).text; }

struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(st); }
    void run(sqlite3* db) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
};

struct RecordedLine {
    std::vector<std::string> texts;  // the 47 columns as text, NULL as empty with a flag
    std::vector<int> types;
    std::vector<double> numbers;
    std::string cuenta;
    double debe = 0, haber = 0;
};

// The lines the link posted, read back to be posted again by the plain program.
std::vector<RecordedLine> recordLines(const std::filesystem::path& posted, long firstNewId) {
    Db db(posted);
    std::string columns;
    for (const auto& c : demo::voucherColumns()) columns += (columns.empty() ? "" : ",") + c;
    Stmt st(db.handle, "SELECT " + columns + " FROM zel_vou WHERE id >= " + std::to_string(firstNewId) + " ORDER BY id");
    std::vector<RecordedLine> lines;
    while (sqlite3_step(st.st) == SQLITE_ROW) {
        RecordedLine line;
        for (int c = 0; c < sqlite3_column_count(st.st); ++c) {
            line.types.push_back(sqlite3_column_type(st.st, c));
            line.numbers.push_back(sqlite3_column_double(st.st, c));
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.st, c));
            line.texts.emplace_back(t ? t : "");
        }
        line.cuenta = line.texts[7];
        line.debe = line.numbers[8];
        line.haber = line.numbers[9];
        lines.push_back(std::move(line));
    }
    return lines;
}

// The plain program: per row BEGIN IMMEDIATE; per line the line-key query,
// the insert and the two totals updates; the person insert; COMMIT. Every
// statement that writes runs under a savepoint, as the link runs it.
enum class Grouping { RowWithSavepoints, Row, Statement };

double postPlain(const std::filesystem::path& file, const std::vector<RecordedLine>& lines, Grouping grouping) {
    const bool savepoints = grouping == Grouping::RowWithSavepoints;
    const bool perRow = grouping != Grouping::Statement;
    Db db(file);
    sqlite3_busy_timeout(db.handle, 30000);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=NORMAL");
    std::string columns, markers;
    for (const auto& c : demo::voucherColumns()) {
        columns += (columns.empty() ? "" : ",") + c;
        markers += markers.empty() ? "?" : ",?";
    }
    Stmt begin(db.handle, "BEGIN IMMEDIATE"), commit(db.handle, "COMMIT");
    Stmt savepoint(db.handle, "SAVEPOINT stmt"), release(db.handle, "RELEASE stmt");
    Stmt key(db.handle, sent(std::string(dalvo::kLineKeyQuery)));
    Stmt insert(db.handle, sent("INSERT INTO zel_vou (" + columns + ") VALUES (" + markers + ")"));
    const auto totalsText = ado::toSqliteStatement(
        "UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, debed03=debed03+?, haberd03=haberd03+? WHERE cuenta=?");
    Stmt totals(db.handle, totalsText.text);
    Stmt person(db.handle, sent(std::string(dalvo::kPersonInsert)));
    auto guarded = [&](Stmt& st) {
        if (savepoints) savepoint.run(db.handle);
        const int rc = sqlite3_step(st.st);
        sqlite3_reset(st.st);
        if (savepoints) release.run(db.handle);
        return rc;
    };

    const auto start = Clock::now();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (perRow && i % 4 == 0) begin.run(db.handle);
        const RecordedLine& line = lines[i];
        sqlite3_step(key.st);
        const unsigned char* highest = sqlite3_column_text(key.st, 0);
        const long next = highest ? std::atol(reinterpret_cast<const char*>(highest)) + 1 : 10000000;
        sqlite3_reset(key.st);
        const std::string mtv = "MOTOR" + std::to_string(next);
        for (int c = 0; c < static_cast<int>(line.types.size()); ++c) {
            if (c == 5) {
                sqlite3_bind_text(insert.st, c + 1, mtv.c_str(), -1, SQLITE_TRANSIENT);
            } else if (line.types[c] == SQLITE_NULL) {
                sqlite3_bind_null(insert.st, c + 1);
            } else if (line.types[c] == SQLITE_FLOAT || line.types[c] == SQLITE_INTEGER) {
                sqlite3_bind_double(insert.st, c + 1, line.numbers[c]);
            } else {
                sqlite3_bind_text(insert.st, c + 1, line.texts[c].c_str(), -1, SQLITE_TRANSIENT);
            }
        }
        if (guarded(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.handle));
        for (const std::string& account : {line.cuenta, line.cuenta.substr(0, 2)}) {
            const double values[4] = {line.debe, line.haber, line.debe, line.haber};
            for (std::size_t m = 0; m < totalsText.sources.size(); ++m) {
                const int source = totalsText.sources[m];
                const int at = static_cast<int>(m) + 1;
                if (source < 4)
                    sqlite3_bind_double(totals.st, at, values[source]);
                else
                    sqlite3_bind_text(totals.st, at, account.c_str(), -1, SQLITE_TRANSIENT);
            }
            guarded(totals);
        }
        if (i % 4 == 3) {
            const int row = static_cast<int>(i / 4);
            const std::string codigo = "PROV" + std::to_string(row % kSuppliers);
            const std::string ruc = std::to_string(20100000000LL + row % kSuppliers);
            const std::string rs = "Proveedor " + std::to_string(row % kSuppliers);
            const char* values[9] = {codigo.c_str(), ruc.c_str(), rs.c_str(), "", " ", "", "", "J", "6"};
            for (int v = 0; v < 9; ++v) sqlite3_bind_text(person.st, v + 1, values[v], -1, SQLITE_TRANSIENT);
            guarded(person);
            if (perRow) commit.run(db.handle);
        }
    }
    return secondsSince(start);
}

struct Run {
    double postSeconds = 0;
    double plainSeconds = 0;
    double plainWithoutSavepoints = 0;
    double plainPerStatement = 0;
};

Run measure(const char* label, demo::Schema schema) {
    testing_support::ContextFixture f;
    const auto file = f.dir / "empresa.mdb";
    demo::createCompanyDatabase(file, true, schema);
    fillExistingLines(file);
    const auto plainFile = f.dir / "plain.mdb";
    const auto plainFile2 = f.dir / "plain2.mdb";
    const auto plainFile3 = f.dir / "plain3.mdb";
    std::filesystem::copy_file(file, plainFile);
    std::filesystem::copy_file(file, plainFile2);
    std::filesystem::copy_file(file, plainFile3);

    auto connection = std::make_shared<ado::Connection>();
    connection->Open("Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='" + file.string() + "'");
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(connection);
    f.vars.OCON = connection;
    f.vars.OCOMANDO = command;

    const auto& layout = dalvo::purchaseRegister();
    const auto table = f.dir / "compraxls.dbf";
    dbf::createTable(table, layout.structure);
    fillWorkTable(*f.areas.open("compraxls", table, dbf::OpenOptions{}));

    Run run;
    auto start = Clock::now();
    dalvo::postPurchases(f.ctx);
    run.postSeconds = secondsSince(start);
    connection->Close();

    const auto lines = recordLines(file, kExistingLines + 1);
    if (lines.size() != 4u * kRows) std::printf("  (the link posted %zu lines)\n", lines.size());
    run.plainSeconds = postPlain(plainFile, lines, Grouping::RowWithSavepoints);
    run.plainWithoutSavepoints = postPlain(plainFile2, lines, Grouping::Row);
    run.plainPerStatement = postPlain(plainFile3, lines, Grouping::Statement);

    std::printf("%s\n  link (one commit per row)                %6.2f s  %6.0f rows/s\n"
                "  plain C API, same statements and commits %6.2f s   link / plain %.2f\n"
                "  plain C API, without the savepoints      %6.2f s\n"
                "  plain C API, one commit per statement    %6.2f s   per statement / per row %.2f\n",
                label, run.postSeconds, kRows / run.postSeconds, run.plainSeconds, run.postSeconds / run.plainSeconds,
                run.plainWithoutSavepoints, run.plainPerStatement, run.plainPerStatement / run.plainSeconds);
    return run;
}

}  // namespace

int main() {
    std::printf("posting %d purchase rows (4 voucher lines and a person insert each, one transaction per row)\n", kRows);
    const Run demoSchema = measure("demo schema, 500,000 lines", demo::Schema::Demo);
    const Run plainSchema = measure("plain columns and indexes, 500,000 lines", demo::Schema::Plain);
    std::printf("link / plain C API: demo schema %.2f, plain schema %.2f\n", demoSchema.postSeconds / demoSchema.plainSeconds,
                plainSchema.postSeconds / plainSchema.plainSeconds);
    std::printf("plain schema / demo schema (link): %.2f\n", plainSchema.postSeconds / demoSchema.postSeconds);
    return 0;
}
