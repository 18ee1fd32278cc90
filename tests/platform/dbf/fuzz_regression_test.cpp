// Inputs found, by fuzzing or by reading the readers, to reach undefined
// behaviour; run under the sanitizers in CI. Each must now give a defined
// answer.
#include <gtest/gtest.h>

#include "dbf_fixtures.h"
#include "platform/dbf/table.h"
#include "support/fake_port.h"
#include "support/param_name.h"
#include "support/temp_dir.h"

namespace {

class FuzzRegression : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
};

// Leaves whose entry layout would shift a 64-bit entry by 64 when taken
// apart (make_fuzz_cases.py): counts wider than a 3-byte entry, and counts
// that fill an 8-byte entry with no room for the trailing count.
class CorruptLeafLayout : public FuzzRegression, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptLeafLayout, IsRefusedAsCorrupt) {
    const std::string name = GetParam();
    const auto file = dbf_test::copyFixtures(dir.path(), {name + ".dbf", name + ".cdx"});
    try {
        dbf::Table::open(file, {dbf::Share::Shared, true, true}, errors);
        ADD_FAILURE() << "the damaged leaf was taken";
    } catch (const dbf::Error& error) {
        EXPECT_EQ(error.code(), dbf::Error::Code::Corrupt);
        EXPECT_NE(std::string(error.what()).find("bit counts"), std::string::npos) << error.what();
    }
    // Through the work areas it is the corruption report, and Default leaves the name closed.
    errors.setEventLoopRunning(true);
    dbf::WorkAreas areas(errors);
    EXPECT_EQ(areas.open("plan", file, {dbf::Share::Shared, false, true}), nullptr);
    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_EQ(port.errors[0].title, "Error DBFCDX/1012");
    // The table itself is sound: without its index it reads.
    auto table = dbf::Table::open(file, {dbf::Share::Shared, true, false}, errors);
    EXPECT_EQ(table->recCount(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CorruptLeafLayout, ::testing::Values("bad_leaf_bits", "leaf_bits_64"),
                         [](const auto& info) { return testing_support::paramName(info.param); });

// Sibling links that go round: a walk along the order ends in the corruption
// error instead of handing out the same records for ever.
TEST_F(FuzzRegression, LeavesChainedInALoopAreCorruptNotWalkedForEver) {
    const auto file = dir.path() / "looping_leaves.dbf";
    std::filesystem::copy_file(dbf_test::fixture("persons.dbf"), file);
    dbf_test::copyFixtures(dir.path(), {"looping_leaves.cdx"});
    auto table = dbf::Table::open(file, {dbf::Share::Shared, true, true}, errors);
    const std::uint64_t bound = 50ull * table->recCount();
    std::uint64_t steps = 0;
    try {
        table->setOrder("pc1");
        for (table->goTop(); !table->eof() && steps < bound; table->skip()) ++steps;
        ADD_FAILURE() << "walked " << steps << " records and " << (table->eof() ? "ended" : "went on");
    } catch (const dbf::Error& error) {
        EXPECT_EQ(error.code(), dbf::Error::Code::Corrupt);
        EXPECT_NE(std::string(error.what()).find("loop"), std::string::npos) << error.what();
    }
    // The other tag's chain is sound and walks every record once, both ways.
    table->setOrder("pc2");
    std::uint32_t forward = 0, backward = 0;
    for (table->goTop(); !table->eof(); table->skip()) ++forward;
    for (table->goBottom(); !table->bof(); table->skip(-1)) ++backward;
    EXPECT_EQ(forward, table->recCount());
    EXPECT_EQ(backward, table->recCount());
}

TEST_F(FuzzRegression, SeekWithAnEmptyKeyFindsTheFirstRecordOfTheOrder) {
    const auto file = dbf_test::copyFixtures(dir.path(), {"zel_plan.dbf", "zel_plan.cdx"});
    auto table = dbf::Table::open(file, {dbf::Share::Shared, true, true}, errors);
    table->setOrder("plan1");
    table->go(2);
    EXPECT_TRUE(table->seek(""));
    EXPECT_FALSE(table->eof());
    EXPECT_EQ(table->recNo(), 5u);  // " 95", the lowest account
    EXPECT_EQ(table->getString("cuenta"), " 95       ");

    // On an empty order nothing is found.
    const auto empty = dbf_test::copyFixtures(dir.path(), {"empty.dbf", "empty.cdx"});
    auto none = dbf::Table::open(empty, {dbf::Share::Shared, true, true}, errors);
    EXPECT_FALSE(none->seek(""));
    EXPECT_TRUE(none->eof());
}

}  // namespace
