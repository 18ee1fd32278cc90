// What a company opening leaves in the company database file: nothing at all
// in a file it refuses; in one it accepts, the journal it came with and,
// where the file has none that serves, the indexes the posting needs.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "support/same_bytes.h"
#include "support/sqlite_texts.h"
#include "support/temp_dir.h"
#include "company_fixture.h"
#include "startup/company_opening.h"

namespace {

using testing_support::readFile;
using testing_support::CompanyFixture;
using testing_support::sameBytes;

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Texts a plain SQLite connection reads from the file.
std::vector<std::string> texts(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> out = testing_support::sqliteTexts(db, sql);
    sqlite3_close(db);
    return out;
}

std::vector<std::string> indexesOf(const std::filesystem::path& file) {
    return texts(file, "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name");
}

// SQLite files the opening refuses (the query of the chart or of the persons
// fails, and the run ends through Quit) come back byte for byte, with nothing
// left beside them: no index, no journal mode switched, no journal.
TEST(CompanyFile, AFileTheOpeningRefusesIsLeftByteForByte) {
    struct Case {
        const char* name;
        const char* schema;  // the file's own tables
    };
    for (const auto& c : {Case{"no company tables", "CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('x')"},
                          Case{"a voucher table only", "CREATE TABLE zel_vou (auser TEXT, mtv TEXT)"},
                          Case{"no persons table", "CREATE TABLE zel_vou (auser TEXT, mtv TEXT); "
                                                   "CREATE TABLE zel_plan (cuenta TEXT, nombre TEXT)"}}) {
        SCOPED_TRACE(c.name);
        CompanyFixture f;
        const auto folder = f.dir / "server";
        std::filesystem::create_directories(folder);
        const auto file = folder / "OTRA.MDB";
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.schema, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const std::string before = readFile(file);
        f.openList({{"Otra", folder.string(), "OTRA.MDB"}});
        EXPECT_THROW(dalvo::RUTAFILES(f.ctx), rt::QuitRequested);
        ASSERT_EQ(f.port.errors.size(), 1u);
        EXPECT_FALSE(f.port.errors[0].allowRetry);
        f.vars.OCOMANDO.reset();
        f.vars.OCON.reset();  // as the run's end closes it
        EXPECT_TRUE(sameBytes(readFile(file), before));
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"OTRA.MDB"});
    }
}

struct OpeningCase {
    const char* name;
    demo::Schema schema;
    const char* journal;
    std::vector<std::string> indexesAfter;
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class CompanyFileOpened : public ::testing::TestWithParam<OpeningCase> {};

// An accepted company keeps its journal; another program's database gets the
// posting's indexes, once; the demo's, which has its own, gets none; and the
// posting's statements then read no whole table.
TEST_P(CompanyFileOpened, KeepsItsJournalAndGetsOnlyTheIndexesItLacks) {
    const OpeningCase& c = GetParam();
    CompanyFixture f;
    const auto file = f.dir / "EMP.MDB";
    demo::createCompanyDatabase(file, true, c.schema);
    f.openList({{"Empresa", f.dir.path().string(), "EMP.MDB"}});
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
        EXPECT_EQ(indexesOf(file), c.indexesAfter);
        EXPECT_EQ(texts(file, "PRAGMA journal_mode"), std::vector<std::string>{c.journal});
    }
    struct Statement {
        const char* text;
        std::vector<ado::Value> values;
    };
    for (const auto& s : {Statement{"SELECT max(right(mtv,8)) as wmtv FROM  zel_vou  WHERE  auser='MOTOR' ", {}},
                          Statement{"UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, debed03=debed03+?, "
                                    "haberd03=haberd03+? WHERE cuenta=?",
                                    {1.0, 0.0, 1.0, 0.0, std::string("6011      ")}}}) {
        ado::Command command;
        command.setActiveConnection(f.vars.OCON);
        command.setCommandText(std::string("EXPLAIN QUERY PLAN ") + s.text);
        for (const auto& v : s.values) command.appendParameter(v);
        std::string plan;
        for (auto rows = command.Execute(); !rows->Eof(); rows->MoveNext())
            plan += std::get<std::string>(rows->field("detail")) + "\n";
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << s.text << "\n" << plan;
        EXPECT_NE(plan.find("USING"), std::string::npos) << s.text << "\n" << plan;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemas, CompanyFileOpened,
    ::testing::Values(OpeningCase{"OtherProgram", demo::Schema::OtherProgram, "delete",
                                  {"dalvo_zel_plan_cuenta", "dalvo_zel_vou_linekey"}},
                      OpeningCase{"Demo", demo::Schema::Demo, "wal",
                                  {"zel_pc_rut", "zel_plan_cuenta", "zel_vou_document", "zel_vou_linekey", "zel_vou_mtv"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
