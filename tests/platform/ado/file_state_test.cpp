// What a connection leaves of a company database's own state: the journal it
// keeps, and the data version that tells this connection's writes from
// another's.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "support/same_bytes.h"
#include "support/temp_dir.h"
#include "company_db.h"

namespace {

using testing_support::readFile;
using testing_support::sameBytes;

using ado_test::jetConnectionString;

// The journal mode as a fresh connection of another program reads it.
std::string journalModeSeenFromOutside(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return mode;
}

void run(std::shared_ptr<ado::Connection> connection, const std::string& text, std::vector<ado::Value> values = {}) {
    ado::Command command;
    command.setActiveConnection(std::move(connection));
    command.setCommandText(text);
    for (auto& v : values) command.appendParameter(std::move(v));
    command.Execute();
}

struct JournalCase {
    const char* name;
    demo::Schema schema;
    const char* mode;   // as the file comes, and as it stays
    char headerByte;    // bytes 18 and 19 of the file: 1 for a rollback journal, 2 for a write-ahead log
};

void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }

class JournalKept : public ::testing::TestWithParam<JournalCase> {};

// Opening, writing and closing leaves the file with the journal it came with.
TEST_P(JournalKept, OpeningAndWritingKeepTheFilesJournal) {
    const JournalCase& c = GetParam();
    testing_support::TempDir dir;
    const auto file = dir / "EMPRESA.MDB";
    demo::createCompanyDatabase(file, true, c.schema);
    ASSERT_EQ(journalModeSeenFromOutside(file), c.mode);

    auto connection = std::make_shared<ado::Connection>();
    connection->Open(jetConnectionString(file.string()));
    connection->BeginTrans();
    run(connection, "INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("J1"), std::string("journal")});
    connection->CommitTrans();
    run(connection, "UPDATE zel_plan SET debe01 = debe01 + 1 WHERE cuenta = ?", {std::string("6011")});
    EXPECT_EQ(journalModeSeenFromOutside(file), c.mode);
    connection->Close();

    EXPECT_EQ(journalModeSeenFromOutside(file), c.mode);
    const std::string bytes = readFile(file);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[18], c.headerByte);
    EXPECT_EQ(bytes[19], c.headerByte);
    EXPECT_FALSE(std::filesystem::exists(dir / "EMPRESA.MDB-journal"));
}

INSTANTIATE_TEST_SUITE_P(Files, JournalKept,
                         ::testing::Values(JournalCase{"RollbackJournal", demo::Schema::OtherProgram, "delete", 1},
                                           JournalCase{"WriteAheadLog", demo::Schema::Demo, "wal", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is SQLite but holds no company tables is opened (the link does
// not know which tables a company needs) and comes back as it was, byte for
// byte, with nothing beside it.
TEST(FileState, ASqliteFileWithoutTheCompanyTablesIsLeftByteForByte) {
    testing_support::TempDir dir;
    const auto file = dir / "OTRO.MDB";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('nada')", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string before = readFile(file);
    {
        auto connection = std::make_shared<ado::Connection>();
        connection->Open(jetConnectionString(file.string()));
        EXPECT_THROW(run(connection, "SELECT cuenta FROM zel_plan"), ado::Error);
        EXPECT_TRUE(connection->addIndexes({{"dalvo_test", "zel_plan", {"cuenta"}}}).empty());
    }
    EXPECT_TRUE(sameBytes(readFile(file), before));
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{"OTRO.MDB"});
}

// The data version moves when another connection commits, and only then.
TEST(FileState, TheDataVersionMovesOnlyWithAnotherConnectionsCommit) {
    ado_test::CompanyDb company;
    auto connection = company.open();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(company.file.string().c_str(), &other), SQLITE_OK);

    const auto first = connection->dataVersion();
    ASSERT_TRUE(first.has_value());
    connection->BeginTrans();
    run(connection, "INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("V1"), std::string("own")});
    connection->CommitTrans();
    run(connection, "INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("V2"), std::string("own")});
    EXPECT_EQ(connection->dataVersion(), first);

    ASSERT_EQ(sqlite3_exec(other, "INSERT INTO zel_pc (rut, rs) VALUES ('V3', 'other')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto second = connection->dataVersion();
    EXPECT_NE(second, first);
    EXPECT_EQ(connection->dataVersion(), second);
    sqlite3_close(other);

    // over ODBC there is none
    try {
        auto odbc = company.open(ado::Route::Odbc);
        EXPECT_EQ(odbc->dataVersion(), std::nullopt);
    } catch (const ado::Error& e) {
        GTEST_SKIP() << "no ODBC road on this machine: " << e.what();
    }
}

}  // namespace
