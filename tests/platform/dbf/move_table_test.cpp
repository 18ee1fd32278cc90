// A table made beside another and put in its place: the table and its
// structural index change places whole, never under a table that is open,
// and a failure on the way leaves the table it would replace as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/dbf/fault_injection.h"
#include "platform/dbf/table.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

class MoveTable : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    const dbf::Structure structure{{"rut", 'C', 15, 0}, {"rs", 'C', 20, 0}};

    // A table of `names`, with the tag pc1 on rut when `indexed`.
    void make(const std::filesystem::path& file, const std::vector<std::string>& names, bool indexed) {
        dbf::createTable(file, structure);
        auto table = dbf::Table::open(file, {dbf::Share::Exclusive, false, indexed}, errors);
        if (indexed) table->createTag("pc1", "rut");
        for (const auto& name : names) {
            table->appendBlank();
            table->putString("rut", name);
        }
    }
    // The ruts in the order of the table's index (its natural order without one).
    std::string ruts(const std::filesystem::path& file) {
        auto table = dbf::Table::open(file, {dbf::Share::Shared, true, true}, errors);
        std::string out;
        for (table->goTop(); !table->eof(); table->skip()) out += table->getString("rut").substr(0, 1);
        return out + (table->order().empty() ? "" : " by " + table->order());
    }
};

TEST_F(MoveTable, TheNewTableAndItsIndexTakeTheOldOnesPlace) {
    make(dir / "zel_pc.dbf", {"A", "B"}, true);
    make(dir / "~new.dbf", {"Z", "X", "Y"}, true);
    dbf::moveTable(dir / "~new.dbf", dir / "zel_pc.dbf");
    EXPECT_EQ(ruts(dir / "zel_pc.dbf"), "XYZ by PC1");
    EXPECT_FALSE(std::filesystem::exists(dir / "~new.dbf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "~new.cdx"));
}

TEST_F(MoveTable, ATableWithoutIndexTakesAwayTheIndexOfTheRecordsItReplaces) {
    make(dir / "zel_pc.dbf", {"A", "B"}, true);
    make(dir / "~new.dbf", {"Z", "X"}, false);
    dbf::moveTable(dir / "~new.dbf", dir / "zel_pc.dbf");
    EXPECT_FALSE(std::filesystem::exists(dir / "zel_pc.cdx"));
    EXPECT_EQ(ruts(dir / "zel_pc.dbf"), "ZX");
}

TEST_F(MoveTable, AnIndexInCapitalsIsReplacedUnderItsOwnName) {
    make(dir / "zel_pc.dbf", {"A"}, true);
    std::filesystem::rename(dir / "zel_pc.cdx", dir / "zel_pc.CDX");
    make(dir / "~new.dbf", {"Q", "P"}, true);
    dbf::moveTable(dir / "~new.dbf", dir / "zel_pc.dbf");
    EXPECT_FALSE(std::filesystem::exists(dir / "zel_pc.cdx"));
    EXPECT_EQ(ruts(dir / "zel_pc.dbf"), "PQ by PC1");
}

// Open shared or exclusive, by this process or another (the locks do not
// tell them apart): not replaced; once closed, it is.
TEST_F(MoveTable, ATableOpenAnywhereIsNotReplaced) {
    make(dir / "zel_pc.dbf", {"A", "B"}, true);
    make(dir / "~new.dbf", {"Z"}, true);
    for (const dbf::Share share : {dbf::Share::Shared, dbf::Share::Exclusive}) {
        auto held = dbf::Table::open(dir / "zel_pc.dbf", {share, false, true}, errors);
        try {
            dbf::moveTable(dir / "~new.dbf", dir / "zel_pc.dbf");
            ADD_FAILURE() << "replaced under an open table";
        } catch (const dbf::Error& error) {
            EXPECT_EQ(error.code(), dbf::Error::Code::InUse);
        }
        EXPECT_EQ(held->recCount(), 2u);
    }
    EXPECT_EQ(ruts(dir / "zel_pc.dbf"), "AB by PC1");
    dbf::moveTable(dir / "~new.dbf", dir / "zel_pc.dbf");
    EXPECT_EQ(ruts(dir / "zel_pc.dbf"), "Z by PC1");
}

// Whichever step fails, the place holds the old table with its index or the
// new one, never a table beside the index of other records.
TEST_F(MoveTable, AFailureOnTheWayLeavesTheOldTableOrTheNewOneWithoutAForeignIndex) {
    std::uint64_t n = 1;
    for (; n < 20; ++n) {
        SCOPED_TRACE(n);
        make(dir / "zel_pc.dbf", {"A", "B"}, true);
        make(dir / "~new.dbf", {"Z", "Y"}, true);
        dbf::faults::failNth(n);
        bool failed = false;
        try {
            dbf::moveTable(dir / "~new.dbf", dir / "zel_pc.dbf");
        } catch (const dbf::Error&) {
            failed = true;
        }
        const bool hit = dbf::faults::hit();
        dbf::faults::failNth(0);
        EXPECT_EQ(failed, hit);
        const std::string left = ruts(dir / "zel_pc.dbf");
        if (!hit) {
            EXPECT_EQ(left, "YZ by PC1");
            break;
        }
        EXPECT_TRUE(left == "AB by PC1" || left == "ZY") << left;
        std::filesystem::remove(dir / "~new.dbf");
        std::filesystem::remove(dir / "~new.cdx");
    }
    EXPECT_GT(n, 2u);
}

TEST_F(MoveTable, TagKeysGiveEachTagsNameAndExpressionInOrder) {
    make(dir / "zel_pc.dbf", {"A"}, true);
    {
        auto table = dbf::Table::open(dir / "zel_pc.dbf", {dbf::Share::Exclusive, false, true}, errors);
        table->createTag("pc2", "upper(rs)");
        table->createTag("pc3", "rut+rs");
    }
    auto table = dbf::Table::open(dir / "zel_pc.dbf", {dbf::Share::Shared, true, true}, errors);
    const std::vector<dbf::TagKey> keys = table->tagKeys();
    ASSERT_EQ(keys.size(), 3u);
    const char* names[] = {"PC1", "PC2", "PC3"};
    const char* expressions[] = {"rut", "upper(rs)", "rut+rs"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].name, names[i]);
        EXPECT_EQ(keys[i].expression, expressions[i]);
        EXPECT_TRUE(keys[i].plain);
    }
}

}  // namespace
