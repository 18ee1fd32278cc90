// Posting speed: purchase rows (four voucher lines each, then the person
// insert) posted through the database link, on two company databases side by
// side:
//
// - the demo schema, as make-demo writes it (its own indexes, a write-ahead
//   log);
// - another program's database: plain columns, the line key mtv its only key,
//   no other index, SQLite's rollback journal. Each run starts from the file
//   as that program leaves it; the company opening then adds the indexes the
//   posting needs (timed on its own), as the program does.
//
// Each is posted 2,000 and 8,000 rows, into a voucher table that holds no
// line yet and into one that already holds 500,000 lines. The posting should
// be linear in the rows (8,000 rows at most 4.8 times 2,000), flat in the
// lines already there (at most 1.25 times), and on another program's database
// at most 1.5 times the demo's.
//
// Last, the 8,000 rows into 500,000 lines are set against a plain C++
// program on the SQLite C API, without Qt and without the link, that runs the
// same statements as the link sends them (the same texts and values, the line
// key read once and numbered in memory, a savepoint per statement and per
// document, a commit every quarter of a second) on a copy of the same
// database.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demo_schema.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_sqlite.h"
#include "platform/dbf/table.h"
#include "registers/posting_document_transaction.h"
#include "registers/posting_line_key.h"
#include "registers/posting_person.h"
#include "registers/purchase_posting.h"
#include "registers/register_layout.h"
#include "startup/posting_indexes.h"
#include "support/context_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int kExistingLines = 500000;
constexpr int kSuppliers = 200;
constexpr int kFewRows = 2000;
constexpr int kManyRows = 8000;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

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

// Lines of earlier periods, as a company's voucher table holds them after a
// few years of postings: one transaction, one prepared insert.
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

void fillWorkTable(dbf::Table& t, int rows) {
    for (int i = 0; i < rows; ++i) {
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

std::string connectionString(const std::filesystem::path& file) {
    return "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='" + file.string() + "'";
}

struct Posted {
    double seconds = 0;       // the posting
    double indexSeconds = 0;  // the indexes the company opening adds
    std::vector<std::string> indexes;
};

// Opens a copy of `base` as the company opening does (adding the indexes the
// posting needs) and posts `rows` purchase rows into it. The copy is left in
// `copy`.
Posted post(const std::filesystem::path& base, const std::filesystem::path& copy, int rows) {
    testing_support::ContextFixture f;
    std::filesystem::copy_file(base, copy, std::filesystem::copy_options::overwrite_existing);
    auto connection = std::make_shared<ado::Connection>();
    connection->Open(connectionString(copy));
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(connection);
    f.vars.OCON = connection;
    f.vars.OCOMANDO = command;

    Posted run;
    auto start = Clock::now();
    run.indexes = dalvo::addPostingIndexes(*connection);
    run.indexSeconds = secondsSince(start);

    const auto table = f.dir / "compraxls.dbf";
    dbf::createTable(table, dalvo::purchaseRegister().structure);
    fillWorkTable(*f.areas.open("compraxls", table, dbf::OpenOptions{}), rows);

    start = Clock::now();
    dalvo::postPurchases(f.ctx);
    run.seconds = secondsSince(start);
    connection->Close();
    if (!f.port.errors.empty()) std::printf("  (%zu error reports)\n", f.port.errors.size());
    return run;
}

// ---- the plain program on the SQLite C API ----

std::string sent(const std::string& jetText) { return ado::toSqliteStatement(jetText).text; }

struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(st); }
    int run() {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        return rc;
    }
};

struct RecordedLine {
    std::vector<int> types;  // the 47 columns
    std::vector<double> numbers;
    std::vector<std::string> texts;
    std::string cuenta;
    double debe = 0, haber = 0;
};

// The lines the link posted, read back to be posted again by the plain program.
std::vector<RecordedLine> recordLines(const std::filesystem::path& posted, long firstNewId) {
    Db db(posted);
    std::string columns;
    for (const auto& c : demo::voucherColumns()) columns += (columns.empty() ? "" : ",") + c;
    Stmt st(db.handle,
            "SELECT " + columns + " FROM zel_vou WHERE id >= " + std::to_string(firstNewId) + " ORDER BY id");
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

double postPlain(const std::filesystem::path& file, const std::vector<RecordedLine>& lines) {
    {
        // the same indexes as the link's company opening adds
        ado::Connection connection;
        connection.Open(connectionString(file));
        dalvo::addPostingIndexes(connection);
    }
    Db db(file);
    sqlite3_busy_timeout(db.handle, 30000);
    std::string journal;
    {
        Stmt mode(db.handle, "PRAGMA journal_mode");
        if (sqlite3_step(mode.st) == SQLITE_ROW)
            journal = reinterpret_cast<const char*>(sqlite3_column_text(mode.st, 0));
    }
    // the connection as the link sets it up for an import
    if (journal == "wal") db.exec("PRAGMA synchronous=NORMAL");
    db.exec("PRAGMA temp_store=MEMORY");
    sqlite3_wal_autocheckpoint(db.handle, 16384);
    std::string columns, markers;
    for (const auto& c : demo::voucherColumns()) {
        columns += (columns.empty() ? "" : ",") + c;
        markers += markers.empty() ? "?" : ",?";
    }
    Stmt begin(db.handle, "BEGIN IMMEDIATE"), commit(db.handle, "COMMIT");
    Stmt savepoint(db.handle, "SAVEPOINT stmt"), release(db.handle, "RELEASE stmt");
    Stmt part(db.handle, "SAVEPOINT part"), keepPart(db.handle, "RELEASE part");
    Stmt version(db.handle, "PRAGMA data_version");
    Stmt key(db.handle, sent(std::string(dalvo::kLineKeyQuery)));
    Stmt insert(db.handle, sent("INSERT INTO zel_vou (" + columns + ") VALUES (" + markers + ")"));
    const auto totalsText = ado::toSqliteStatement("UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, "
                                                   "debed03=debed03+?, haberd03=haberd03+? WHERE cuenta=?");
    Stmt totals(db.handle, totalsText.text);
    Stmt person(db.handle, sent(std::string(dalvo::kPersonInsert)));
    auto guarded = [&](Stmt& st) {
        savepoint.run();
        const int rc = st.run();
        release.run();
        return rc;
    };

    const auto start = Clock::now();
    auto openedAt = start;
    bool open = false;
    long next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % 4 == 0) {
            if (!open) {
                begin.run();
                open = true;
                openedAt = Clock::now();
            }
            part.run();
        }
        const RecordedLine& line = lines[i];
        version.run();
        if (next == 0) {
            sqlite3_step(key.st);
            const unsigned char* highest = sqlite3_column_text(key.st, 0);
            next = highest ? std::atol(reinterpret_cast<const char*>(highest)) + 1 : 10000000;
            sqlite3_reset(key.st);
        }
        const std::string mtv = "MOTOR" + std::to_string(next++);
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
            keepPart.run();
            if (Clock::now() - openedAt >= dalvo::DocumentPosting::kCommitInterval) {
                commit.run();
                open = false;
            }
        }
    }
    if (open) commit.run();
    return secondsSince(start);
}

// ---- the runs ----

struct SchemaRuns {
    const char* label;
    demo::Schema schema;
    Posted few[2];   // 2,000 rows: into no lines, into 500,000 lines
    Posted many[2];  // 8,000 rows
    double plainSeconds = 0;
};

struct Bases {
    testing_support::TempDir folder;
    std::filesystem::path empty = folder / "empty.mdb";
    std::filesystem::path full = folder / "full.mdb";
    std::filesystem::path copy = folder / "empresa.mdb";
    explicit Bases(demo::Schema schema) {
        demo::createCompanyDatabase(empty, true, schema);
        demo::createCompanyDatabase(full, true, schema);
        fillExistingLines(full);
    }
};

void keepFaster(Posted& best, const Posted& run, int round) {
    if (round == 0 || run.seconds < best.seconds) best = run;
}

// Every run five times, the runs of one round one after another, and each
// run's best time kept: other work on the machine slows single runs, and a
// commit's syncs wait for the other writes of the disk.
constexpr int kRounds = 5;

void measure(SchemaRuns (&runs)[2]) {
    Bases demoBases(runs[0].schema), otherBases(runs[1].schema);
    Bases* bases[2] = {&demoBases, &otherBases};
    for (int round = 0; round < kRounds; ++round) {
        for (int s = 0; s < 2; ++s) {
            for (int there = 0; there < 2; ++there) {
                const auto& base = there ? bases[s]->full : bases[s]->empty;
                keepFaster(runs[s].few[there], post(base, bases[s]->copy, kFewRows), round);
                keepFaster(runs[s].many[there], post(base, bases[s]->copy, kManyRows), round);
            }
        }
    }
    for (int s = 0; s < 2; ++s) {
        // the last run posted 8,000 rows into 500,000 lines
        const auto lines = recordLines(bases[s]->copy, kExistingLines + 1);
        if (lines.size() != 4u * kManyRows) std::printf("  (the link posted %zu lines)\n", lines.size());
        const auto plainCopy = bases[s]->folder / "plain.mdb";
        for (int round = 0; round < kRounds; ++round) {
            std::filesystem::copy_file(bases[s]->full, plainCopy, std::filesystem::copy_options::overwrite_existing);
            const double seconds = postPlain(plainCopy, lines);
            if (round == 0 || seconds < runs[s].plainSeconds) runs[s].plainSeconds = seconds;
        }
    }
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "none" : text;
}

}  // namespace

int main() {
    std::printf("posting purchase rows (4 voucher lines and a person insert each)\n\n");
    SchemaRuns runs[2] = {{"demo schema (write-ahead log)", demo::Schema::Demo, {}, {}, 0},
                          {"another program's database (rollback journal)", demo::Schema::OtherProgram, {}, {}, 0}};
    measure(runs);

    const char* there[2] = {"no lines there", "500,000 lines there"};
    std::printf("%-48s %-20s %9s %9s %12s\n", "", "", "2,000 rows", "8,000 rows", "8,000/2,000");
    for (const auto& s : runs) {
        for (int t = 0; t < 2; ++t) {
            std::printf("%-48s %-20s %8.2fs %9.2fs %9.2f\n", t == 0 ? s.label : "", there[t], s.few[t].seconds,
                        s.many[t].seconds, s.many[t].seconds / s.few[t].seconds);
        }
    }
    std::printf("\n8,000 rows / 2,000 rows (goal at most 4.8): see the last column\n");
    std::printf("into 500,000 lines / into none (goal at most 1.25):\n");
    for (const auto& s : runs)
        std::printf("  %-46s 2,000 rows %.2f   8,000 rows %.2f\n", s.label, s.few[1].seconds / s.few[0].seconds,
                    s.many[1].seconds / s.many[0].seconds);
    std::printf("another program's database / demo schema (goal at most 1.5):\n");
    for (int t = 0; t < 2; ++t)
        std::printf("  %-46s 2,000 rows %.2f   8,000 rows %.2f\n", there[t],
                    runs[1].few[t].seconds / runs[0].few[t].seconds, runs[1].many[t].seconds / runs[0].many[t].seconds);
    std::printf("\nindexes the company opening adds (time, names):\n");
    for (const auto& s : runs)
        for (int t = 0; t < 2; ++t)
            std::printf("  %-46s %-20s %6.2fs  %s\n", t == 0 ? s.label : "", there[t], s.many[t].indexSeconds,
                        listed(s.many[t].indexes).c_str());
    std::printf("\n8,000 rows into 500,000 lines, link / plain C API with the same statements and commits:\n");
    for (const auto& s : runs)
        std::printf("  %-46s %.2fs / %.2fs = %.2f\n", s.label, s.many[1].seconds, s.plainSeconds,
                    s.many[1].seconds / s.plainSeconds);
    return 0;
}
