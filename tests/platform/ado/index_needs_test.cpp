// The indexes a connection adds for the program's statements: only where no
// index of the file serves, all or none, plain SQLite.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "company_db.h"
#include "support/sqlite_texts.h"

namespace {

using ado_test::jetConnectionString;
using Need = ado::Connection::IndexNeed;

const std::vector<Need> kNeeds = {
    {"dalvo_test_user_key", "zel_vou", {"upper(rtrim(auser))", "substr(mtv, -8)"}},
    {"dalvo_test_account", "zel_plan", {"cuenta"}},
};

// The file as another program sees it.
struct Outside {
    explicit Outside(const std::filesystem::path& file) { EXPECT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK); }
    ~Outside() { sqlite3_close(db); }
    std::vector<std::string> texts(const std::string& sql) { return testing_support::sqliteTexts(db, sql); }
    std::vector<std::string> indexes() {
        return texts("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    }
    void exec(const std::string& sql) {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
        sqlite3_free(err);
    }
    sqlite3* db = nullptr;
};

std::shared_ptr<ado::Connection> open(const std::filesystem::path& file) {
    auto c = std::make_shared<ado::Connection>();
    c->Open(jetConnectionString(file.string()));
    return c;
}

struct NeedsCase {
    const char* name;
    demo::Schema schema;
    std::vector<std::string> added;   // by the first opening
    std::vector<std::string> before;  // the file's own indexes
};

void PrintTo(const NeedsCase& c, std::ostream* os) { *os << c.name; }

class IndexNeeds : public ::testing::TestWithParam<NeedsCase> {};

// Each need is met once: by an index the file has (whatever its name), or by
// one added; a second opening adds nothing.
TEST_P(IndexNeeds, AddedOnlyWhereNoIndexOfTheFileServes) {
    const NeedsCase& c = GetParam();
    testing_support::TempDir dir;
    const auto file = dir / "EMPRESA.MDB";
    demo::createCompanyDatabase(file, true, c.schema);
    EXPECT_EQ(Outside(file).indexes(), c.before);

    EXPECT_EQ(open(file)->addIndexes(kNeeds), c.added);
    std::vector<std::string> after = c.before;
    after.insert(after.end(), c.added.begin(), c.added.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Outside(file).indexes(), after);
    EXPECT_TRUE(open(file)->addIndexes(kNeeds).empty());
    EXPECT_EQ(Outside(file).indexes(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Schemas, IndexNeeds,
    ::testing::Values(
        NeedsCase{"OtherProgram", demo::Schema::OtherProgram, {"dalvo_test_user_key", "dalvo_test_account"}, {}},
        NeedsCase{"Demo", demo::Schema::Demo, {}, {"zel_pc_rut", "zel_plan_cuenta", "zel_vou_document", "zel_vou_linekey", "zel_vou_mtv"}},
        // the plain schema's index on the counter alone does not find the user's lines
        NeedsCase{"Plain", demo::Schema::Plain, {"dalvo_test_user_key"},
                  {"zel_pc_rut", "zel_plan_cuenta", "zel_vou_document", "zel_vou_linekey"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An index of the file that begins with the needed keys serves, a primary key
// included; one on other keys, or on the same keys in another order, does not.
TEST(IndexNeeds, AnIndexServesWhenItBeginsWithTheKeys) {
    struct Case {
        const char* name;
        const char* index;  // the file's own, on zel_plan
        bool added;
    };
    for (const auto& c : {Case{"the column itself", "CREATE INDEX mine ON zel_plan (cuenta)", false},
                          Case{"the column first of two", "CREATE INDEX mine ON zel_plan (cuenta, nombre)", false},
                          Case{"a unique key", "CREATE UNIQUE INDEX mine ON zel_plan (cuenta, id)", false},
                          Case{"the column second", "CREATE INDEX mine ON zel_plan (nombre, cuenta)", true},
                          Case{"another column", "CREATE INDEX mine ON zel_plan (nombre)", true},
                          Case{"an expression of it", "CREATE INDEX mine ON zel_plan (upper(cuenta))", true}}) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const auto file = dir / "EMPRESA.MDB";
        demo::createCompanyDatabase(file, true, demo::Schema::OtherProgram);
        Outside(file).exec(c.index);
        const auto added = open(file)->addIndexes({kNeeds[1]});
        EXPECT_EQ(added.size(), c.added ? 1u : 0u);
    }
}

// A need whose table or column the file lacks adds none of the indexes: the
// file is left as it is.
TEST(IndexNeeds, AFileWithoutTheTablesGetsNoneOfThem) {
    testing_support::TempDir dir;
    const auto file = dir / "EMPRESA.MDB";
    demo::createCompanyDatabase(file, true, demo::Schema::OtherProgram);
    Outside(file).exec("DROP TABLE zel_vou");
    std::ifstream in(file, std::ios::binary);
    const std::string before(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(open(file)->addIndexes(kNeeds).empty());
    std::ifstream again(file, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(again), {}) == before) << "the file changed";
}

// The added indexes are plain SQLite: a program that loads nothing writes
// through them, and reads by them the rows the statements find.
TEST(IndexNeeds, AnotherProgramWritesThroughTheAddedIndexes) {
    testing_support::TempDir dir;
    const auto file = dir / "EMPRESA.MDB";
    demo::createCompanyDatabase(file, true, demo::Schema::OtherProgram);
    ASSERT_EQ(open(file)->addIndexes(kNeeds).size(), 2u);
    Outside outside(file);
    outside.exec("INSERT INTO zel_vou (auser, mtv) VALUES ('motor ', 'MOTOR10000007'), ('MOTOR', 'MOTOR10000003'), "
                 "('ANA', 'ANA  99999999')");
    outside.exec("UPDATE zel_plan SET debe03 = debe03 + 5 WHERE cuenta = '6011'");
    EXPECT_EQ(outside.texts("SELECT max(substr(mtv, -8)) FROM zel_vou INDEXED BY dalvo_test_user_key "
                            "WHERE upper(rtrim(auser)) = 'MOTOR'"),
              std::vector<std::string>{"10000007"});
    EXPECT_EQ(outside.texts("SELECT debe03 FROM zel_plan INDEXED BY dalvo_test_account WHERE cuenta = '6011'"),
              std::vector<std::string>{"5.0"});
    EXPECT_EQ(outside.texts("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
