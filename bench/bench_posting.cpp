// Posting speed: 10,000 purchase rows (four voucher lines each, then the
// person insert) into a company database that already holds 500,000 voucher
// lines and into an empty one. The two rates should be close: every line
// reads its key from the index, not from a scan of zel_vou. The same
// statements are then replayed through the sqlite3 shell, with the same
// journal settings, as a yardstick for what the link itself costs.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "demo_schema.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sqlite.h"
#include "platform/dbf/table.h"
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
        const std::string numero = "F" + std::to_string(i / 4);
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

std::string literal(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_NULL: return "NULL";
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.17g", sqlite3_column_double(st, column));
            return buffer;
        }
        default: {
            std::string text = "'";
            for (const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column)); *p; ++p) {
                if (*p == '\'') text += '\'';
                text += *p;
            }
            return text + "'";
        }
    }
}

// The statements of the posting as SQL text, from the lines it wrote: per
// line the key query, the insert and the two totals updates; per row the
// person insert.
void writeReplayScript(const std::filesystem::path& posted, long firstNewId, const std::filesystem::path& script,
                       const std::filesystem::path& extension) {
    Db db(posted);
    std::ofstream out(script);
    out << ".load " << extension.string() << "\n.output /dev/null\nPRAGMA journal_mode=WAL;\nPRAGMA synchronous=NORMAL;\n";
    std::string columns;
    for (const auto& c : demo::voucherColumns()) columns += (columns.empty() ? "" : ",") + c;
    sqlite3_stmt* st = nullptr;
    const std::string select = "SELECT " + columns + " FROM zel_vou WHERE id >= " + std::to_string(firstNewId) + " ORDER BY id";
    sqlite3_prepare_v2(db.handle, select.c_str(), -1, &st, nullptr);
    long line = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        out << "SELECT max(jet_right(mtv,8)) as wmtv FROM  zel_vou  WHERE  auser='MOTOR' ;\n";
        out << "INSERT INTO zel_vou (" << columns << ") VALUES (";
        for (int c = 0; c < sqlite3_column_count(st); ++c) out << (c ? "," : "") << literal(st, c);
        out << ");\n";
        const std::string cuenta = literal(st, 7);
        const std::string debe = literal(st, 8), haber = literal(st, 9);
        for (const std::string& account : {cuenta, "'" + cuenta.substr(1, 2) + "'"})
            out << "UPDATE zel_plan SET debe03=debe03+" << debe << ", haber03=haber03+" << haber
                << ", debed03=debed03+" << debe << ", haberd03=haberd03+" << haber << " WHERE cuenta=" << account
                << ";\n";
        if (++line % 4 == 0) {
            const int row = static_cast<int>(line / 4 - 1);
            out << "INSERT OR IGNORE INTO zel_pc (rut,codigo,rs,nom1,nom2,ape1,ape2,tipo,pnj) VALUES ('PROV"
                << row % kSuppliers << "','" << 20100000000LL + row % kSuppliers << "','Proveedor "
                << row % kSuppliers << "','',' ','','','J','6');\n";
        }
    }
    sqlite3_finalize(st);
}

struct Run {
    double postSeconds = 0;
    double shellSeconds = 0;
    std::size_t preparations = 0;
};

Run measure(const char* label, bool withExistingLines) {
    testing_support::ContextFixture f;
    const auto file = f.dir / "empresa.mdb";
    demo::createCompanyDatabase(file, true);
    if (withExistingLines) fillExistingLines(file);
    const auto replayFile = f.dir / "replay.mdb";
    std::filesystem::copy_file(file, replayFile);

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
    run.preparations = connection->preparations();
    connection->Close();

    const auto extension = std::filesystem::path(DALVO_BINARY_DIR) / "jetsqlite";
    const auto script = f.dir / "replay.sql";
    writeReplayScript(file, withExistingLines ? kExistingLines + 1 : 1, script, extension);
    start = Clock::now();
    const int status = testing_support::runCommand("sqlite3 " + replayFile.string() + " < " + script.string());
    run.shellSeconds = secondsSince(start);
    if (status != 0) std::printf("  (sqlite3 shell replay failed with status %d)\n", status);

    std::printf("%-34s %8.2f s  %9.0f rows/s  %9.0f lines/s   sqlite3 shell replay %6.2f s  (%zu statements prepared)\n",
                label, run.postSeconds, kRows / run.postSeconds, 4 * kRows / run.postSeconds, run.shellSeconds,
                run.preparations);
    return run;
}

}  // namespace

int main() {
    std::printf("posting %d purchase rows (4 voucher lines and a person insert each)\n", kRows);
    const Run empty = measure("into an empty company database", false);
    const Run full = measure("into one with 500,000 lines", true);
    std::printf("rate with 500,000 lines / rate when empty: %.2f\n", empty.postSeconds / full.postSeconds);
    std::printf("posting time / sqlite3 shell replay time: empty %.2f, 500,000 lines %.2f\n",
                empty.postSeconds / empty.shellSeconds, full.postSeconds / full.shellSeconds);
    return 0;
}
