// Tables other programs wrote, read by the engine with deleted records hidden.
#include <gtest/gtest.h>

#include <fstream>

#include "dbf_fixtures.h"
#include "platform/dbf/table.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

// The expected first byte, field names and field types of one fixture written by another program.
struct Variant {
    const char* file;
    std::uint8_t version;
    std::vector<std::string> fieldNames;
    std::vector<char> fieldTypes;
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.file; }

class VariantRead : public ::testing::TestWithParam<Variant> {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
};

TEST_P(VariantRead, LiveRecordsOnlyWithTheirValues) {
    const Variant& v = GetParam();
    auto table = dbf::Table::open(dbf_test::fixture(v.file), {dbf::Share::Shared, true, false}, errors);
    table->setHideDeleted(true);
    std::vector<std::string> names;
    std::vector<char> types;
    // Names come back upper-case, while the lookups below use either case; "ok" and "OK" find the
    // same field.
    for (const auto& f : table->structure()) {
        names.push_back(f.name);
        types.push_back(f.type);
    }
    EXPECT_EQ(names, v.fieldNames);
    EXPECT_EQ(types, v.fieldTypes);
    // recCount includes deleted records, while liveCount counts only the ones not deleted.
    EXPECT_EQ(table->recCount(), 4u);
    EXPECT_EQ(table->liveCount(), 2u);

    // Records 1 and 3 are deleted: the visible ones are Bravo (2) and Delta (4).
    table->goTop();
    ASSERT_FALSE(table->eof());
    EXPECT_EQ(table->recNo(), 2u);
    // The name field is 20 wide: "Bravo" plus 15 spaces of padding.
    EXPECT_EQ(table->getString("name"), std::string("Bravo") + std::string(15, ' '));
    EXPECT_DOUBLE_EQ(table->getNumber("amount"), -3.25);
    EXPECT_EQ(table->getDate("born"), rt::Date::fromYmd(2021, 12, 31));
    EXPECT_FALSE(table->getLogical(table->fieldIndex("ok")));
    table->skip();
    ASSERT_FALSE(table->eof());
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_DOUBLE_EQ(table->getNumber("amount"), 1234567.89);
    EXPECT_EQ(table->getDate("born"), rt::Date::fromYmd(1999, 7, 15));
    EXPECT_TRUE(table->getLogical(table->fieldIndex("OK")));
    // Only some fixtures have qty or rate. fieldIndex gives a negative index when the field is
    // absent.
    if (table->fieldIndex("qty") >= 0) {
        EXPECT_DOUBLE_EQ(table->getNumber("qty"), 12345678.0);
    }
    if (table->fieldIndex("rate") >= 0) {
        EXPECT_NEAR(table->getNumber("rate"), 308641.972, 0.0005);
    }
    table->skip();
    EXPECT_TRUE(table->eof());
    // Past the last live record the position is one beyond the count, 5 for 4 records.
    EXPECT_EQ(table->recNo(), 5u);
    table->skip(-1);
    EXPECT_EQ(table->recNo(), 4u);
    table->skip(-1);
    // Record 3 is deleted, so stepping back from 4 passes over it to 2.
    EXPECT_EQ(table->recNo(), 2u);
    table->skip(-1);
    EXPECT_TRUE(table->bof());
    // Stepping back from the first live record sets bof and leaves the position on record 2.
    EXPECT_EQ(table->recNo(), 2u);

    // With deleted records shown, all four come back, flagged.
    table->setHideDeleted(false);
    int count = 0, deleted = 0;
    for (table->goTop(); !table->eof(); table->skip()) {
        ++count;
        // Each flagged record adds 1.
        deleted += table->deleted();
    }
    EXPECT_EQ(count, 4);
    EXPECT_EQ(deleted, 2);
    // The fixture's own first byte is checked, so each case really carries the version it is
    // listed with.
    std::ifstream in(dbf_test::fixture(v.file), std::ios::binary);
    EXPECT_EQ(in.get(), v.version);
}

const std::vector<std::string> kBase{"NAME", "AMOUNT", "BORN", "OK"};
INSTANTIATE_TEST_SUITE_P(
    OtherWriters, VariantRead,
    ::testing::Values(Variant{"db3_deleted.dbf", 0x03, kBase, {'C', 'N', 'D', 'L'}},
                      Variant{"db3memo_deleted.dbf", 0x83, {"NAME", "AMOUNT", "BORN", "OK", "NOTE"}, {'C', 'N', 'D', 'L', 'M'}},
                      Variant{"fox_deleted.dbf", 0xF5, {"NAME", "AMOUNT", "BORN", "OK", "RATE", "NOTE"},
                              {'C', 'N', 'D', 'L', 'F', 'M'}},
                      Variant{"vfp_deleted.dbf", 0x30, {"NAME", "AMOUNT", "BORN", "OK", "QTY"}, {'C', 'N', 'D', 'L', 'I'}}),
    [](const auto& info) {
        std::string name = info.param.file;
        // Names each case by its file without the extension, for example "fox_deleted".
        return name.substr(0, name.find('.'));
    });

class SampleRead : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
};

TEST_F(SampleRead, DeletedCompaniesAreHidden) {
    dbf::WorkAreas areas(errors);
    areas.setHideDeleted(true);
    dbf::Table* table = areas.open("emp", dbf_test::fixture("deleted.dbf"), {dbf::Share::Shared, true, false});
    ASSERT_NE(table, nullptr);
    // The open positions on the first company not marked deleted.
    EXPECT_EQ(table->recNo(), 3u);
    EXPECT_EQ(table->getString("des").substr(0, 9), "Company 3");
    EXPECT_EQ(table->getString("servidor").substr(0, 7), "C:\\DATA");
    // Lookups ignore case ("DATOS" and "des"), and the 20-wide field is returned padded.
    EXPECT_EQ(table->getString("DATOS"), "EMP3.MDB" + std::string(12, ' '));
    // The first live record is 3, so records 1 and 2 are deleted. With two live records, two skips
    // reach end of file.
    EXPECT_EQ(table->liveCount(), 2u);
    table->skip();
    EXPECT_EQ(table->getString("des").substr(0, 9), "Company 4");
    table->skip();
    EXPECT_TRUE(table->eof());
}

TEST_F(SampleRead, ChartSampleWithItsIndex) {
    auto table = dbf::Table::open(dbf_test::fixture("zel_plan.dbf"), {dbf::Share::Shared, true, true}, errors);
    EXPECT_EQ(table->recCount(), 5u);
    const auto& s = table->structure();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2].name, "TOTAL");
    EXPECT_EQ(s[2].width, 17);
    EXPECT_EQ(s[2].decimals, 2);
    // Opening with the index sets PLAN1 as the order, and it is reported upper-case.
    EXPECT_EQ(table->order(), "PLAN1");
    std::vector<std::string> accounts;
    for (table->goTop(); !table->eof(); table->skip()) {
        accounts.push_back(table->getString("cuenta"));
        EXPECT_DOUBLE_EQ(table->getNumber("total"), 0.0);  // blank number
    }
    EXPECT_EQ(accounts, (std::vector<std::string>{" 95       ", " 96       ", " 97       ", " 98       ", " 99       "}));
    table->setOrder("plan2");
    std::vector<std::uint32_t> records;
    for (table->goTop(); !table->eof(); table->skip()) records.push_back(table->recNo());
    // In plan2 order the records come back 2, 4, 1, 3, 5 rather than in record order.
    EXPECT_EQ(records, (std::vector<std::uint32_t>{2, 4, 1, 3, 5}));
    EXPECT_TRUE(table->seek("B"));
    // seek lands on record 1, third in plan2 order, past records 2 and 4, which sort ahead of it.
    EXPECT_EQ(table->recNo(), 1u);
}

TEST_F(SampleRead, EmptyTagsAndAnEmptyTable) {
    auto table = dbf::Table::open(dbf_test::fixture("empty.dbf"), {dbf::Share::Shared, true, true}, errors);
    EXPECT_EQ(table->tags(), (std::vector<std::string>{"PLAN1", "PLAN2"}));
    EXPECT_EQ(table->recCount(), 0u);
    table->goTop();
    // On an empty table goTop sets both eof and bof, and seek finds nothing.
    EXPECT_TRUE(table->eof());
    EXPECT_TRUE(table->bof());
    EXPECT_FALSE(table->seek("1"));
}

TEST_F(SampleRead, DBaseFourAndFoxProVersionBytesAreAccepted) {
    // The version byte only announces memo files; the layout is read from the header.
    for (std::uint8_t version : {0x8B, 0x31, 0xF5}) {
        SCOPED_TRACE(static_cast<int>(version));
        // A fresh copy is made on each pass, so each version byte is tried on unmodified data.
        const auto file = dbf_test::copyFixtures(dir.path(), {"db3_deleted.dbf"});
        {
            // Opening for both input and output does not truncate the file, so only byte 0 is
            // overwritten.
            std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
            io.put(static_cast<char>(version));
        }
        auto table = dbf::Table::open(file, {dbf::Share::Shared, true, false}, errors);
        table->setHideDeleted(true);
        EXPECT_EQ(table->liveCount(), 2u);
        table->goTop();
        // The same amount VariantRead reads from the first live record, so the layout is read the
        // same way whatever the version byte.
        EXPECT_DOUBLE_EQ(table->getNumber("amount"), -3.25);
    }
}

TEST_F(SampleRead, ATruncatedTableKeepsOnlyTheRecordsPresent) {
    const auto file = dbf_test::copyFixtures(dir.path(), {"deleted.dbf"});
    // 130 + 121 * 3 - 5 = 488 bytes. That is the 130-byte header, two 121-byte records ending at
    // 372, and 116 bytes of the third.
    std::filesystem::resize_file(file, 130 + 121 * 3 - 5);  // header, two whole records and part of a third
    auto table = dbf::Table::open(file, {dbf::Share::Shared, true, false}, errors);
    // deleted.dbf holds at least four records, since record 3 is its first live one and a second
    // live one follows. Only the two complete records are counted.
    EXPECT_EQ(table->recCount(), 2u);
}

}  // namespace
