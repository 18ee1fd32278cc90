/*
 * Checks that the company database and the jetsqlite extension work with plain SQLite. A bare
 * connection loads the extension, and the line-key query, as the link rewrites it, is answered
 * from an index. The sqlite3 shell runs rewritten statements after `.load`. A connection that
 * loads nothing can still read, write and integrity-check the file under both the demo and plain
 * schemas. The extension path comes from the build directory.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "company_db.h"
#include "platform/ado/jet_sql.h"

namespace {

const std::filesystem::path extensionFile = std::filesystem::path(DALVO_BINARY_DIR) / "jetsqlite.so";

struct PlainSqlite {
    explicit PlainSqlite(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
        // Extension loading is off by default on a connection. Without this call
        // `sqlite3_load_extension` fails, and `loaded` stays false.
        sqlite3_enable_load_extension(db, 1);
        char* err = nullptr;
        loaded = sqlite3_load_extension(db, extensionFile.string().c_str(), nullptr, &err) == SQLITE_OK;
        // The message is copied into `loadError` before `sqlite3_free` releases it, so the test
        // can still report it after the constructor returns.
        if (err) loadError = err;
        sqlite3_free(err);
    }
    ~PlainSqlite() { sqlite3_close(db); }
    sqlite3* db = nullptr;
    bool loaded = false;
    std::string loadError;
};

// The line-key query as the link sends it to SQLite.
const std::string kLineKey =
    ado::toSqliteStatement("SELECT max(right(mtv,8)) as wmtv FROM  zel_vou  WHERE  auser='MOTOR' ").text;

// The line-key query answers from the index: the number of virtual machine
// steps stays the same however many lines the user has.
int lineKeySteps(sqlite3* db, std::string* answer) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, kLineKey.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
    *answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // `VM_STEP` counts the virtual machine operations the statement ran. `FULLSCAN_STEP` counts
    // steps of a full table scan, so zero shows that no table was walked row by row.
    const int steps = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
    const int scanned = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    EXPECT_EQ(scanned, 0);
    sqlite3_finalize(st);
    return steps;
}

void addLines(sqlite3* db, int from, int count) {
    // All inserts share one transaction so that 20000 rows are written in a single commit rather
    // than one commit each.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO zel_vou (auser, mtv, cuenta) VALUES (?, ?, '6011')", -1, &st, nullptr), SQLITE_OK);
    for (int i = from; i < from + count; ++i) {
        // Every fourth number goes to OTRO, so the query's 'MOTOR' filter has to skip rows. For
        // example, i = 12 gives "OTRO10000012" and i = 10 gives "MOTOR10000010", whose last 8
        // characters are "10000010".
        const char* user = i % 4 == 0 ? "OTRO" : "MOTOR";
        const std::string key = std::string(user) + std::to_string(10000000 + i);
        sqlite3_bind_text(st, 1, user, -1, SQLITE_STATIC);
        // `user` points at a string literal that outlives the statement, so it is bound as
        // `SQLITE_STATIC`. `key` is destroyed each pass, so it is bound as `SQLITE_TRANSIENT`.
        sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        // Reset lets the same prepared insert run again with new bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

TEST(JetExtension, LineKeyQueryReadsTheIndexNotTheTable) {
    ado_test::CompanyDb company(false);
    PlainSqlite s(company.file);
    ASSERT_TRUE(s.loaded) << s.loadError;
    std::string answer;
    addLines(s.db, 1, 10);
    const int small = lineKeySteps(s.db, &answer);
    EXPECT_EQ(answer, "10000010");
    // Rows 11 to 20010 are added. Since 20010 % 4 = 2, the last row is MOTOR's, so the maximum
    // becomes "10020010". An equal step count shows the work does not grow with the table.
    addLines(s.db, 11, 20000);
    const int large = lineKeySteps(s.db, &answer);
    EXPECT_EQ(answer, "10020010");
    EXPECT_EQ(large, small);
}

TEST(JetExtension, ShellRunsTheLinkStatementsAfterLoadingIt) {
    // The test runs the external shell, so it is skipped where none is installed.
    if (testing_support::runCommand("command -v sqlite3") != 0) GTEST_SKIP() << "no sqlite3 shell here";
    ado_test::CompanyDb company;
    auto jet = [](const char* statement) { return ado::toSqliteStatement(statement).text + ";\n"; };
    // SQLite's loader adds the platform's library suffix itself, so `.load` is given the name
    // without ".so". The expected output has one line per SELECT. The rewritten update matches the
    // stored '6011' despite the padded literal, and the rewritten `right()` and `jet_right` print
    // the same text.
    const std::string sql = ".load " + (extensionFile.parent_path() / "jetsqlite").string() + "\n" +
                            jet("UPDATE zel_plan SET debe03=debe03+100 WHERE cuenta='6011      '") +
                            "SELECT cuenta || ':' || debe03 FROM zel_plan WHERE debe03 <> 0;\n" +
                            jet("SELECT right(nombre, 4) FROM zel_plan WHERE cuenta='6011'") +
                            "SELECT jet_right(nombre, 4) FROM zel_plan WHERE cuenta='6011';\n" +
                            jet("SELECT count(*) FROM zel_pc WHERE rs='distribuidora andina s.a.c.'");
    const auto script = company.dir / "script.sql";
    {
        // The stream is closed at the end of this block so the script is flushed to disk before
        // the shell reads it.
        std::ofstream out(script);
        out << sql;
    }
    std::string out;
    ASSERT_EQ(testing_support::runCommand("sqlite3 '" + company.file.string() + "' < '" + script.string() + "'", &out), 0) << out;
    EXPECT_EQ(out, "6011:100.0\nadas\nadas\n1\n");
}

// The company database is plain SQLite: a connection that has loaded nothing
// reads it, writes lines into it (through every index) and keeps it whole.
TEST(JetExtension, PlainSqliteReadsAndWritesTheCompanyDatabase) {
    for (const auto schema : {demo::Schema::Demo, demo::Schema::Plain}) {
        testing_support::TempDir dir;
        const auto file = dir / "PLAIN.MDB";
        demo::createCompanyDatabase(file, true, schema);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
        auto scalar = [&](const char* sql) {
            sqlite3_stmt* st = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << " in " << sql;
            std::string value;
            // `st` may be null after a failed prepare, and a NULL column gives no text. Either way
            // the lambda returns an empty string.
            if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            return value;
        };
        EXPECT_EQ(scalar("SELECT count(*) FROM zel_plan WHERE cuenta='6011'"), "1");
        char* err = nullptr;
        // One `exec` runs all three statements in turn and stops at the first error, which it
        // reports through `err`.
        EXPECT_EQ(sqlite3_exec(db,
                               "INSERT INTO zel_vou (auser, mtv, cuenta, debe) VALUES ('MOTOR', 'MOTOR10000000', '6011', 5);"
                               "INSERT INTO zel_pc (rut, rs) VALUES ('P0100', 'Nuevo');"
                               "UPDATE zel_plan SET debe03=debe03+5 WHERE cuenta='6011'",
                               nullptr, nullptr, &err),
                  SQLITE_OK)
            << (err ? err : "");
        sqlite3_free(err);
        EXPECT_EQ(scalar("SELECT mtv FROM zel_vou WHERE auser='MOTOR'"), "MOTOR10000000");
        // Checks that the rows and every index still agree after writes made without the
        // extension's functions or collation.
        EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
        sqlite3_close(db);
    }
}

}  // namespace
