/*
 * Builds a fresh SQLite company database, optionally filled with the sample chart and persons.
 * createCompanyDatabase deletes any earlier file and its journal companions, then opens a
 * connection. It creates the tables, the indexes and the sample rows inside one transaction. The
 * CREATE TABLE texts are assembled from the static column lists, and the schema value chooses the
 * journal mode, the constraint on mtv and the indexes. Every SQLite failure surfaces as
 * std::runtime_error carrying SQLite's message.
 */
#include "demo_schema.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace demo {

namespace {

// Deleters that let unique_ptr release a connection or a statement on every exit path, throws
// included.
struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// SQLite allocates the error text itself, so it is copied into a string before sqlite3_free
// releases it. The message carries the failing SQL so that a bad generated statement can be read
// back.
void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error("company database: " + why + " in: " + sql);
    }
}

// Length -1 makes SQLite read up to the terminating NUL. On failure SQLite leaves st null, so
// nothing needs finalizing.
Stmt prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("company database: ") + sqlite3_errmsg(db));
    return Stmt(st);
}

// An INSERT must finish in one step. Resetting and clearing the bindings lets the caller bind the
// next row into the same statement; a parameter not bound again would be NULL.
void step(sqlite3* db, sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(std::string("company database: ") + sqlite3_errmsg(db));
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
}

const char* text() { return " TEXT"; }

// The match is exact and case-sensitive, and any voucher column not listed is created as TEXT.
bool isNumberColumn(const std::string& c) {
    static const char* numbers[] = {"vou", "debe", "haber", "tc", "neto", "neto2", "neto3", "neto4", "neto5",
                                    "neto6", "neto7", "neto8", "igv", "rmonto", "rigv"};
    for (const char* n : numbers)
        if (c == n) return true;
    return false;
}

// Columns follow voucherColumns, as in ", cuenta TEXT, debe REAL", then mesc comes last. Only the
// other program's schema puts the mtv constraint in the table itself; the demo schema enforces it
// with a separate unique index.
std::string voucherTable(Schema schema) {
    std::string sql = "CREATE TABLE zel_vou (id INTEGER PRIMARY KEY";
    for (const auto& c : voucherColumns()) {
        sql += ", " + c + (isNumberColumn(c) ? " REAL" : text());
        // Another program keys its voucher lines by the line key alone.
        if (c == "mtv" && schema == Schema::OtherProgram) sql += " NOT NULL UNIQUE";
    }
    sql += ", mesc";
    sql += text();
    sql += ")";
    return sql;
}

const std::vector<std::string>& chartColumns() {
    static const std::vector<std::string> columns = {"cuenta", "cuenta2", "nombre", "bd", "rnf", "cta", "tdebe", "thaber",
                                                     "sd", "bbanco", "bmoneda", "bctacte", "cru", "bancoef", "bancomo"};
    return columns;
}

// Four stems times months 00 to 13 give 56 REAL columns, debe00 to haberd13. NOT NULL DEFAULT 0
// makes each of them start at zero in a new row.
std::string chartTable() {
    std::string sql = "CREATE TABLE zel_plan (id INTEGER PRIMARY KEY";
    for (const auto& c : chartColumns()) sql += ", " + c + text();
    for (const char* stem : {"debe", "haber", "debed", "haberd"}) {
        for (int m = 0; m <= 13; ++m) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%02d", stem, m);
            sql += std::string(", ") + name + " REAL NOT NULL DEFAULT 0";
        }
    }
    sql += ")";
    return sql;
}

const std::vector<std::string>& personColumns() {
    static const std::vector<std::string> columns = {"rut",   "codigo", "rs",   "nom1",   "nom2", "ape1", "ape2",
                                                     "tipo",  "di",     "fono", "ciudad", "aten", "arut", "ars",
                                                     "adi",   "afono",  "vend", "zona",   "pnj",  "bcocta"};
    return columns;
}

std::string personTable() {
    std::string sql = "CREATE TABLE zel_pc (id INTEGER PRIMARY KEY";
    for (const auto& c : personColumns()) sql += ", " + c + text();
    sql += ", saldod REAL DEFAULT 0, saldos REAL DEFAULT 0)";
    return sql;
}

// Runs inside the caller's transaction. The chart statement's block finalizes it before the person
// statement is prepared.
void fillSample(sqlite3* db) {
    {
        Stmt st = prepare(db, "INSERT INTO zel_plan (cuenta, cuenta2, nombre, bd, rnf, cta, tdebe, thaber, sd, bbanco, bmoneda, "
                              "bctacte, cru, bancoef, bancomo) VALUES (?, ?, ?, ?, 'N', ?, '', '', ?, 'N', 'S', '', 'N', '', 'N')");
        for (const auto& a : sampleAccounts()) {
            const bool parent = a.cuenta.size() == 2;
            sqlite3_bind_text(st.get(), 1, a.cuenta.c_str(), -1, SQLITE_TRANSIENT);
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because substr returns
            // a temporary that dies with this statement; literals can be bound SQLITE_STATIC.
            // "1041" gets the parent "10", and a two-digit account gets itself. cuenta must not be
            // empty.
            sqlite3_bind_text(st.get(), 2, a.cuenta.substr(0, 2).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st.get(), 3, a.nombre.c_str(), -1, SQLITE_TRANSIENT);
            // "4011" gives "B" because its first digit is 5 or lower, and "6011" gives "R".
            sqlite3_bind_text(st.get(), 4, a.cuenta[0] <= '5' ? "B" : "R", -1, SQLITE_STATIC);
            sqlite3_bind_text(st.get(), 5, parent ? "T" : "D", -1, SQLITE_STATIC);
            // "7011" gives "H" because its first digit is 4 or 7, and "1212" gives "D".
            sqlite3_bind_text(st.get(), 6, a.cuenta[0] == '4' || a.cuenta[0] == '7' ? "H" : "D", -1, SQLITE_STATIC);
            step(db, st.get());
        }
    }
    Stmt st = prepare(db, "INSERT INTO zel_pc (rut, codigo, rs, nom1, nom2, ape1, ape2, tipo, di, fono, ciudad, aten, arut, ars, "
                          "adi, afono, vend, zona, pnj, bcocta) VALUES (?, ?, ?, '', '', '', '', ?, 'Av. Central 120', '', "
                          "'Lima', '', '', '', '', '', '', '', '6', '')");
    for (const auto& p : samplePersons()) {
        sqlite3_bind_text(st.get(), 1, p.rut.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st.get(), 2, p.codigo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st.get(), 3, p.rs.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st.get(), 4, p.tipo.c_str(), -1, SQLITE_TRANSIENT);
        step(db, st.get());
    }
}

}  // namespace

const std::vector<std::string>& voucherColumns() {
    static const std::vector<std::string> columns = {
        "auser",   "afecha", "ahora",   "moneda", "t",      "mtv",     "vou",     "cuenta",   "debe",    "haber",
        "tc",      "ecar",   "numero",  "mesv",   "doc",    "fecha",   "fechad",  "neto",     "neto2",   "neto3",
        "neto4",   "neto5",  "neto6",   "neto7",  "neto8",  "igv",     "tl",      "rut",      "fechav",  "glosa",
        "pre",     "fe",     "cc",      "rnumero", "rtdoc", "rfecha",  "rmonto",  "rigv",     "rdoc",    "rcoddes",
        "rnumdes", "rcodtasa", "rindret", "mpago", "snumero", "serie",  "sfecha"};
    return columns;
}

const std::vector<SampleAccount>& sampleAccounts() {
    static const std::vector<SampleAccount> accounts = {
        {"10", "EFECTIVO Y EQUIVALENTES"},     {"1041", "Cuentas corrientes operativas"},
        {"12", "CUENTAS POR COBRAR COMERCIALES"}, {"1212", "Facturas emitidas en cartera"},
        {"40", "TRIBUTOS POR PAGAR"},          {"4011", "IGV - Cuenta propia"},
        {"4018", "Otros impuestos"},           {"42", "CUENTAS POR PAGAR COMERCIALES"},
        {"4212", "Facturas emitidas por pagar"}, {"60", "COMPRAS"},
        {"6011", "Mercaderías manufacturadas"}, {"63", "GASTOS DE SERVICIOS"},
        {"6311", "Transporte de carga"},       {"64", "GASTOS POR TRIBUTOS"},
        {"6411", "Impuesto general a las ventas"}, {"70", "VENTAS"},
        {"7011", "Mercaderías - Venta local"},
    };
    return accounts;
}

const std::vector<SamplePerson>& samplePersons() {
    static const std::vector<SamplePerson> persons = {
        {"P0001", "20100070970", "Distribuidora Andina S.A.C.", "PROVEEDOR"},
        {"P0002", "20512345678", "Importaciones Ñandú E.I.R.L.", "PROVEEDOR"},
        {"C0001", "20601234567", "Comercial O'Higgins S.A.", "CLIENTE"},
    };
    return persons;
}

void createCompanyDatabase(const std::filesystem::path& file, bool withSampleData, Schema schema) {
    std::error_code ec;
    // Removing the journal, WAL and shared-memory files keeps a leftover log from being applied to
    // the new file. With the error_code overload, a name that does not exist is skipped silently.
    for (const char* extra : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(file.string() + extra, ec);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is owned before rc is checked, because SQLite may hand back a connection even
    // when opening fails, and that connection must still be closed.
    Db db(raw);
    if (rc != SQLITE_OK) throw std::runtime_error("company database: cannot create " + file.string());
    // A database the program makes for itself keeps a write-ahead log; the
    // others keep the rollback journal another program leaves them with.
    if (schema == Schema::Demo) exec(db.get(), "PRAGMA journal_mode=WAL");
    // If anything before COMMIT throws, the Db closes the connection with the transaction still
    // open, and SQLite discards everything created.
    exec(db.get(), "BEGIN");
    exec(db.get(), voucherTable(schema));
    exec(db.get(), chartTable());
    exec(db.get(), personTable());
    if (schema != Schema::OtherProgram) {
        exec(db.get(), "CREATE INDEX zel_vou_document ON zel_vou (rut, cuenta, doc, numero)");
        exec(db.get(), "CREATE INDEX zel_plan_cuenta ON zel_plan (cuenta)");
    }
    if (schema == Schema::Demo) {
        // A query must repeat these exact expressions to use the index. substr(mtv, -8) takes the
        // last eight characters, so "AB12345678" keys as "12345678".
        exec(db.get(), "CREATE INDEX zel_vou_linekey ON zel_vou (upper(rtrim(auser)), substr(mtv, -8))");
        exec(db.get(), "CREATE UNIQUE INDEX zel_vou_mtv ON zel_vou (mtv)");
        exec(db.get(), "CREATE UNIQUE INDEX zel_pc_rut ON zel_pc (upper(rtrim(rut)))");
    } else if (schema == Schema::Plain) {
        exec(db.get(), "CREATE INDEX zel_vou_linekey ON zel_vou (substr(mtv, -8))");
        exec(db.get(), "CREATE INDEX zel_pc_rut ON zel_pc (rut)");
    }
    if (withSampleData) fillSample(db.get());
    exec(db.get(), "COMMIT");
}

}  // namespace demo
