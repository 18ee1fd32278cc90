// A document goes into the company database whole or not at all: a posting
// killed at any moment, two postings at once, a database locked by another
// program, a trigger that rolls the transaction back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "posting_support.h"
#include "registers/purchase_posting.h"
#include "support/context_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace posting_test;
using testing_support::readFile;

// Row `n` of a register: four lines (expense, IGV, other taxes, payable) and
// a supplier of its own.
Record purchaseRow(int n) {
    return {{"mesv", std::string("03")},
            {"t", std::string("02")},
            {"vou", static_cast<double>(n)},
            {"fecha", date(2016, 3, 5)},
            {"doc", std::string("01")},
            {"numero", "F001-" + std::to_string(n)},
            {"codigo", "P" + std::to_string(n)},
            {"neto", 100.0 + n % 7},
            {"igv", 18.0},
            {"neto7", 2.0},
            {"moneda", std::string("S")},
            {"tc", 1.0},
            {"ctagto", std::string("6011")},
            {"ctaimp", std::string("4011")},
            {"ctaotr", std::string("4018")},
            {"ctatot", std::string("4212")},
            {"ruc", std::string("20100070970")},
            {"rs", "Proveedor " + std::to_string(n)}};
}

std::string connectionString(const std::filesystem::path& file) {
    return "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='" + file.string() + "'";
}

// A purchase work table with rows first..last, closed again.
std::filesystem::path makeWorkTable(const std::filesystem::path& folder, const std::string& name, int first, int last) {
    const auto file = folder / (name + ".dbf");
    testing_support::FakePort port;
    rt::ErrorHandler errors(port, folder);
    dbf::WorkAreas areas(errors);
    dbf::createTable(file, dalvo::purchaseRegister().structure);
    dbf::Table* table = areas.open("compraxls", file, dbf::OpenOptions{});
    for (int n = first; n <= last; ++n) append(*table, purchaseRow(n));
    areas.closeAll();
    return file;
}

// Posts a work table into the company database in a process of its own.
// Exit status 0: posted with no error report; 2: an exception; 3: a report.
pid_t postInChild(const std::filesystem::path& database, const std::filesystem::path& workTable) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    int status = 2;
    try {
        testing_support::FakePort port;
        rt::ErrorHandler errors(port, workTable.parent_path());
        errors.setEventLoopRunning(true);
        dbf::WorkAreas areas(errors);
        areas.setHideDeleted(true);
        dalvo::ProcessVariables vars;
        dalvo::Context ctx{port, errors, areas, vars, workTable.parent_path()};
        vars.OCON = std::make_shared<ado::Connection>();
        vars.OCON->Open(connectionString(database));
        vars.OCOMANDO = std::make_shared<ado::Command>();
        vars.OCOMANDO->setActiveConnection(vars.OCON);
        if (areas.open("compraxls", workTable, dbf::OpenOptions{})) {
            dalvo::postPurchases(ctx);
            status = port.errors.empty() ? 0 : 3;
        }
    } catch (...) {
        status = 2;
    }
    _exit(status);
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Looks at the database from outside, as another program would.
struct Inspector {
    explicit Inspector(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
    }
    ~Inspector() { sqlite3_close(db); }
    double number(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << " in " << sql;
        double value = -1;
        if (st && sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_double(st, 0);
        sqlite3_finalize(st);
        return value;
    }
    std::string text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        std::string value;
        if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return value;
    }
    // Every document has its four lines and its person, and the totals hold
    // exactly the lines there are. Returns the number of documents.
    int expectWholeDocuments() {
        EXPECT_EQ(number("SELECT count(*) FROM (SELECT vou FROM zel_vou GROUP BY vou HAVING count(*) <> 4)"), 0);
        const int documents = static_cast<int>(number("SELECT count(DISTINCT vou) FROM zel_vou"));
        EXPECT_EQ(number("SELECT count(*) FROM zel_pc WHERE rut LIKE 'P%' AND rs LIKE 'Proveedor%'"), documents);
        EXPECT_EQ(number("SELECT count(*) FROM zel_pc p WHERE rs LIKE 'Proveedor%' AND NOT EXISTS "
                         "(SELECT 1 FROM zel_vou v WHERE v.vou = CAST(substr(rtrim(p.rut), 2) AS REAL))"),
                  0);
        struct Total {
            const char* account;
            const char* column;
            const char* lines;
        };
        for (const auto& t : {Total{"6011", "debe03", "debe"}, Total{"60", "debe03", "debe"},
                              Total{"4011", "debe03", "debe"}, Total{"4018", "debe03", "debe"},
                              Total{"40", "debe03", "debe"}, Total{"4212", "haber03", "haber"},
                              Total{"42", "haber03", "haber"}}) {
            const std::string account = t.account;
            const double total = number("SELECT " + std::string(t.column) + " FROM zel_plan WHERE cuenta = '" + account + "'");
            const double lines = number("SELECT coalesce(sum(" + std::string(t.lines) +
                                        "), 0) FROM zel_vou WHERE substr(cuenta, 1, " + std::to_string(account.size()) +
                                        ") = '" + account + "'");
            EXPECT_NEAR(total, lines, 1e-6) << account;
        }
        EXPECT_EQ(text("PRAGMA integrity_check"), "ok");
        return documents;
    }
    sqlite3* db = nullptr;
};

// On the demo's database (a write-ahead log) and on another program's (a
// rollback journal, no index but the line key).
class WholeDocument : public ::testing::TestWithParam<demo::Schema> {
protected:
    testing_support::TempDir dir;
    std::filesystem::path database = dir / "empresa01.mdb";
    void SetUp() override { demo::createCompanyDatabase(database, true, GetParam()); }
};

// A posting killed at a random moment leaves whole documents only: every
// document with all its lines, its person and its totals, or none of it.
TEST_P(WholeDocument, APostingKilledAtAnyMomentLeavesWholeDocuments) {
    // Enough rows that the posting is still running when the kill lands: the
    // documents of a quarter of a second show together, at their commit.
    constexpr int kRows = 12000;
    const auto workTable = makeWorkTable(dir.path(), "compraxls", 1, kRows);
    std::random_device seed;
    const unsigned chosen = seed();
    std::mt19937 random(chosen);
    for (int round = 0; round < 3; ++round) {
        // lines to wait for before the kill: not a multiple of four on purpose
        const int threshold = std::uniform_int_distribution<int>(50, 1500)(random) * 4 + round + 1;
        SCOPED_TRACE("seed " + std::to_string(chosen) + ", round " + std::to_string(round));
        demo::createCompanyDatabase(database, true, GetParam());
        const double before = 0;
        const pid_t child = postInChild(database, workTable);
        ASSERT_GT(child, 0);
        {
            Inspector watch(database);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (watch.number("SELECT count(*) FROM zel_vou") < before + threshold &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        kill(child, SIGKILL);
        const int status = waitFor(child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the posting ended before it was killed";
        Inspector after(database);
        const int documents = after.expectWholeDocuments();
        EXPECT_GT(documents, 0);
        EXPECT_LT(documents, kRows);
    }
}

// Two postings at once into one database: every line arrives, under a key of
// its own, and each document's lines stay together with their totals.
TEST_P(WholeDocument, TwoPostingsAtOnceShareNoLineKey) {
    constexpr int kRowsEach = 400;
    const auto first = makeWorkTable(dir.path(), "first", 1, kRowsEach);
    const auto second = makeWorkTable(dir.path(), "second", 5001, 5000 + kRowsEach);
    const pid_t a = postInChild(database, first);
    const pid_t b = postInChild(database, second);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int statusA = waitFor(a);
    const int statusB = waitFor(b);
    ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
    ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;

    Inspector db(database);
    const double lines = 2.0 * 4 * kRowsEach;
    EXPECT_EQ(db.number("SELECT count(*) FROM zel_vou"), lines);
    EXPECT_EQ(db.number("SELECT count(DISTINCT mtv) FROM zel_vou"), lines);
    EXPECT_EQ(db.text("SELECT min(mtv) FROM zel_vou"), "MOTOR10000000");
    EXPECT_EQ(db.text("SELECT max(mtv) FROM zel_vou"), "MOTOR" + std::to_string(10000000 + static_cast<int>(lines) - 1));
    EXPECT_EQ(db.expectWholeDocuments(), 2 * kRowsEach);
}

using testing_support::ReportingPort;

class LockedDatabase : public ::testing::TestWithParam<demo::Schema> {
protected:
    testing_support::TempDir dir;
    ReportingPort port;
    rt::ErrorHandler errors{port, dir.path()};
    dbf::WorkAreas areas{errors};
    dalvo::ProcessVariables vars;
    dalvo::Context ctx{port, errors, areas, vars, dir.path()};
    CompanyDatabase db{dir.path(), vars, true, ado::Route::Native, GetParam()};
    dbf::Table& table = posting_test::openWorkTable(ctx, dalvo::purchaseRegister());

    void SetUp() override {
        errors.setEventLoopRunning(true);
        vars.OCON->setBusyTimeout(std::chrono::milliseconds(150));
    }
};

// Another program holds the write lock: the report comes with Retry and
// Default, and Retry after the lock is released posts the row whole.
TEST_P(LockedDatabase, RetryAfterTheLockIsReleasedPostsTheRowWhole) {
    append(table, purchaseRow(1));
    append(table, purchaseRow(2));
    db.exec("BEGIN IMMEDIATE");
    db.exec("INSERT INTO zel_pc (rut, rs) VALUES ('OTHER', 'written by the other program')");
    port.onReport = [&] { db.exec("COMMIT"); };
    port.choices = {rt::ErrorChoice::Retry};
    dalvo::postPurchases(ctx);

    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_TRUE(port.errors[0].allowRetry);
    EXPECT_TRUE(port.errors[0].allowDefault);
    EXPECT_NE(port.errors[0].text.find("currently locked"), std::string::npos) << port.errors[0].text;
    EXPECT_NE(port.errors[0].text.find("Operation: BeginTrans"), std::string::npos) << port.errors[0].text;
    EXPECT_TRUE(std::filesystem::exists(dir / "error.log"));
    Inspector after(db.path());
    EXPECT_EQ(after.number("SELECT count(*) FROM zel_vou"), 8);
    EXPECT_EQ(after.text("SELECT min(mtv) FROM zel_vou"), "MOTOR10000000");
    EXPECT_EQ(after.expectWholeDocuments(), 2);
    EXPECT_EQ(after.number("SELECT count(*) FROM zel_pc WHERE rut = 'OTHER'"), 1);
    ASSERT_EQ(port.alerts.size(), 1u);
    EXPECT_EQ(port.alerts[0].text, " Proceso Terminado");
}

// Default skips the row: nothing of it stays, and the next row is posted.
TEST_P(LockedDatabase, DefaultSkipsTheRowWithNothingOfIt) {
    append(table, purchaseRow(1));
    append(table, purchaseRow(2));
    db.exec("BEGIN IMMEDIATE");
    port.onReport = [&] {
        db.exec("COMMIT");
        port.onReport = nullptr;
    };
    port.choices = {rt::ErrorChoice::Default};
    dalvo::postPurchases(ctx);

    ASSERT_EQ(port.errors.size(), 1u);
    Inspector after(db.path());
    EXPECT_EQ(after.number("SELECT count(*) FROM zel_vou WHERE vou = 1"), 0);
    EXPECT_EQ(after.number("SELECT count(*) FROM zel_vou WHERE vou = 2"), 4);
    EXPECT_EQ(after.expectWholeDocuments(), 1);
}

// A lock another program keeps for the whole run refuses every document
// alike: the user is asked three times, answers Default each time, and the
// rest of the run takes that answer without asking; the next run asks again.
TEST_P(LockedDatabase, TheSameRefusalAnsweredDefaultThreeTimesIsNotAskedForTheRestOfTheRun) {
    for (int n = 1; n <= 6; ++n) append(table, purchaseRow(n));
    db.exec("BEGIN IMMEDIATE");
    dalvo::postPurchases(ctx);

    ASSERT_EQ(port.errors.size(), 3u);
    for (const auto& error : port.errors)
        EXPECT_NE(error.text.find("currently locked"), std::string::npos) << error.text;
    EXPECT_NE(port.errors[2].text.find("for the rest of this run without asking"), std::string::npos);
    ASSERT_EQ(port.alerts.size(), 1u);
    EXPECT_EQ(port.alerts[0].text, " Proceso Terminado");
    EXPECT_NE(readFile(dir / "error.log").find("currently locked"), std::string::npos);

    table.goTop();
    dalvo::postPurchases(ctx);
    EXPECT_EQ(port.errors.size(), 6u);
    db.exec("COMMIT");
    Inspector after(db.path());
    EXPECT_EQ(after.number("SELECT count(*) FROM zel_vou"), 0);
}

// A company database that runs out of room refuses each document that
// follows alike: three reports, answered Default, and the rest of the run
// takes that answer; the documents that went in are whole, with their totals.
TEST_P(LockedDatabase, ADatabaseOutOfRoomIsAskedAboutThreeTimesNotOncePerDocument) {
    constexpr int kRows = 30;
    for (int n = 1; n <= kRows; ++n) append(table, purchaseRow(n));
    // The database may not grow past the pages it has: the room of a full disk.
    const auto pages = db.rows("PRAGMA page_count");
    ASSERT_EQ(pages.size(), 1u);
    vars.OCOMANDO->setCommandText("PRAGMA max_page_count = " +
                                  std::to_string(static_cast<long long>(numberOf(pages[0].begin()->second))));
    vars.OCOMANDO->Execute();
    dalvo::postPurchases(ctx);

    ASSERT_EQ(port.errors.size(), 3u);
    for (const auto& error : port.errors)
        EXPECT_NE(error.text.find("database or disk is full"), std::string::npos) << error.text;
    ASSERT_EQ(port.alerts.size(), 1u);
    EXPECT_EQ(port.alerts[0].text, " Proceso Terminado");
    Inspector after(db.path());
    const int documents = after.expectWholeDocuments();
    EXPECT_GT(kRows - documents, 3) << "more documents were refused than the user was asked about";
}

// Quit on the report ends the run with nothing of the row in the database.
TEST_P(LockedDatabase, QuitLeavesNothingOfTheRow) {
    append(table, purchaseRow(1));
    db.exec("BEGIN IMMEDIATE");
    port.onReport = [&] { db.exec("COMMIT"); };
    port.choices = {rt::ErrorChoice::Quit};
    EXPECT_THROW(dalvo::postPurchases(ctx), rt::QuitRequested);
    EXPECT_FALSE(vars.OCON->inTransaction());
    Inspector after(db.path());
    EXPECT_EQ(after.number("SELECT count(*) FROM zel_vou"), 0);
}

// A trigger of the database that rolls the whole transaction back refuses
// the document: silently, with nothing of it kept, and the next row posts.
TEST_P(LockedDatabase, ATriggerThatRollsBackRefusesTheWholeDocumentSilently) {
    db.exec("CREATE TRIGGER refuse_document BEFORE INSERT ON zel_vou WHEN NEW.tl = 'C' AND NEW.vou = 1 "
            "BEGIN SELECT RAISE(ROLLBACK, 'document refused'); END");
    append(table, purchaseRow(1));
    append(table, purchaseRow(2));
    dalvo::postPurchases(ctx);
    EXPECT_TRUE(port.errors.empty());
    Inspector after(db.path());
    EXPECT_EQ(after.number("SELECT count(*) FROM zel_vou WHERE vou = 1"), 0);
    EXPECT_EQ(after.number("SELECT count(*) FROM zel_pc WHERE rut LIKE 'P1 %'"), 0);
    EXPECT_EQ(after.expectWholeDocuments(), 1);
    EXPECT_FALSE(vars.OCON->inTransaction());
}

const auto kSchemas = ::testing::Values(demo::Schema::Demo, demo::Schema::OtherProgram);
const auto kSchemaName = [](const auto& info) {
    return std::string(info.param == demo::Schema::Demo ? "Demo" : "OtherProgram");
};
INSTANTIATE_TEST_SUITE_P(Schemas, WholeDocument, kSchemas, kSchemaName);
INSTANTIATE_TEST_SUITE_P(Schemas, LockedDatabase, kSchemas, kSchemaName);

}  // namespace
