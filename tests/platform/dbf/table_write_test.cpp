// Tables written by the engine, read back by python3-dbf and byte by byte.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dbf/table.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

// Reads the whole file as bytes, both for layout checks and for comparing a file before and after
// a change.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Prints the structure, the record count and every record as python3-dbf reads them.
const char* kDumpScript = R"(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
print('|'.join(t.structure()))
print(len(t))
for r in t:
    values = []
    for v in r:
        if isinstance(v, float):
            values.append('%.4f' % v)
        elif isinstance(v, str):
            values.append(v.rstrip())
        else:
            values.append(str(v))
    print(('*' if dbf.is_deleted(r) else ' ') + '|'.join(values))
t.close()
)";

// Writes the dump script into the temporary directory and runs it on table. A non-zero exit fails
// the test and shows the output.
std::string pythonDump(const testing_support::TempDir& dir, const std::filesystem::path& table) {
    const auto script = dir / "dump.py";
    std::ofstream(script) << kDumpScript;
    std::string out;
    const int status = testing_support::runCommand(std::string(testing_support::systemPython()) + " " +
                                                       script.string() + " " + table.string(),
                                                   &out);
    EXPECT_EQ(status, 0) << out;
    return out;
}

class TableWrite : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    const dbf::Structure structure{
        {"cuenta", 'C', 10, 0}, {"neto", 'N', 17, 2}, {"vou", 'N', 5, 0}, {"fecha", 'D', 8, 0}, {"ok", 'L', 1, 0}};
};

TEST_F(TableWrite, PythonDbfReadsWhatTheEngineWrote) {
    const auto file = dir / "compraxls.dbf";
    dbf::createTable(file, structure);
    {
        // Default options allow writing. The table is closed at the end of the block, before the
        // dump reads the file.
        auto table = dbf::Table::open(file, {}, errors);
        table->appendBlank();
        table->putString("cuenta", "6011");
        // 1234.565 in N(17,2) must come back as 1234.57, rounded half away from zero.
        table->putNumber("neto", 1234.565);
        table->putNumber("vou", 42);
        table->putDate("fecha", rt::Date::fromYmd(2026, 3, 5));
        table->putLogical(table->fieldIndex("ok"), true);
        table->appendBlank();  // left blank
        table->appendBlank();
        // The field is ten wide, so the dump shows "a text lon".
        table->putString("cuenta", "a text longer than ten");
        // Rounds away from zero to -0.01.
        table->putNumber("neto", -0.005);
        table->putNumber("vou", -9999);
        // Flags the current record, the third, which the dump marks with a leading '*'.
        table->setDeleted(true);
    }
    const std::string dump = pythonDump(dir, file);
    // The second record was left blank, so its number, date and logical fields read as None and
    // its string reads as empty.
    EXPECT_EQ(dump,
              "cuenta C(10)|neto N(17,2)|vou N(5,0)|fecha D|ok L\n"
              "3\n"
              " 6011|1234.5700|42|2026-03-05|True\n"
              " |None|None|None|None\n"
              "*a text lon|-0.0100|-9999|None|None\n");
}

TEST_F(TableWrite, HeaderLayoutAndEndMark) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, structure);
    auto bytes = fileBytes(file);
    // A 32-byte file header, one 32-byte descriptor for each of the five fields, and a one-byte
    // terminator: 193 bytes.
    const std::size_t headerLength = 32 + 5 * 32 + 1;
    // A new table is just the header plus the end mark, 194 bytes.
    ASSERT_EQ(bytes.size(), headerLength + 1);
    EXPECT_EQ(bytes[0], 0x03);
    const rt::Date today = rt::Date::today();
    // The year is stored as an offset from 1900.
    EXPECT_EQ(bytes[1], today.year() - 1900);
    EXPECT_EQ(bytes[2], today.month());
    EXPECT_EQ(bytes[3], today.day());
    // The record count, little-endian over bytes 4 to 7, is zero before any append.
    EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, 0);
    EXPECT_EQ(bytes[8] | bytes[9] << 8, static_cast<int>(headerLength));
    // The record length is the deletion flag byte plus the field widths: 1 + 10 + 17 + 5 + 8 + 1 =
    // 42.
    EXPECT_EQ(bytes[10] | bytes[11] << 8, 1 + 10 + 17 + 5 + 8 + 1);
    EXPECT_EQ(bytes[28], 0);
    // The first descriptor starts at 32 with an 11-byte name, upper-cased and zero-padded. The
    // type byte follows at offset 11.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[32]), 11), std::string("CUENTA\0\0\0\0\0", 11));
    EXPECT_EQ(bytes[32 + 11], 'C');
    // The second descriptor starts at 64, with its width at offset 16 and its decimals at offset
    // 17.
    EXPECT_EQ(bytes[64 + 16], 17);
    EXPECT_EQ(bytes[64 + 17], 2);
    EXPECT_EQ(bytes[headerLength - 1], 0x0D);
    EXPECT_EQ(bytes.back(), 0x1A);

    {
        auto table = dbf::Table::open(file, {}, errors);
        for (int i = 0; i < 3; ++i) {
            table->appendBlank();
            table->putNumber("vou", i + 1);
        }
    }
    bytes = fileBytes(file);
    const std::size_t recordLength = 42;
    // 193 + 3 * 42 + 1 = 320 bytes, with the end mark moved after the last record.
    ASSERT_EQ(bytes.size(), headerLength + 3 * recordLength + 1);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes.back(), 0x1A);
    // Offset 28 in the third record is 1 + 10 + 17, the start of vou, which holds 3 right-aligned
    // in 5 characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[headerLength + 2 * recordLength + 28]), 5), "    3");
}

TEST_F(TableWrite, CreateReplacesAnExistingTableAndLeavesItsIndexAlone) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, structure);
    {
        auto table = dbf::Table::open(file, {dbf::Share::Exclusive, false, true}, errors);
        table->createTag("c", "cuenta");
        table->appendBlank();
        table->putString("cuenta", "x");
    }
    // The index bytes are captured after the table is closed, to be compared once the table has
    // been created again.
    const auto indexBefore = fileBytes(dir / "t.cdx");
    dbf::createTable(file, {{"only", 'C', 3, 0}});
    auto table = dbf::Table::open(file, {}, errors);
    EXPECT_EQ(table->recCount(), 0u);
    ASSERT_EQ(table->structure().size(), 1u);
    EXPECT_EQ(table->structure()[0].name, "ONLY");
    EXPECT_EQ(fileBytes(dir / "t.cdx"), indexBefore);
}

TEST_F(TableWrite, FieldsDBaseThreeCannotHoldAreRefused) {
    const std::vector<dbf::Structure> bad{
        {{"name_too_long", 'C', 5, 0}}, {{"n", 'N', 21, 0}}, {{"d", 'D', 6, 0}}, {{"i", 'I', 4, 0}}, {},
        {{"a", 'C', 1, 0}, {"A", 'C', 1, 0}}};
    for (const auto& fields : bad) {
        try {
            dbf::createTable(dir / "bad.dbf", fields);
            // Reached only if createTable returned without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const dbf::Error& error) {
            EXPECT_EQ(error.code(), dbf::Error::Code::BadArgument);
        }
    }
}

TEST_F(TableWrite, ZapLeavesAnEmptyTableWithItsEndMark) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, structure);
    {
        auto table = dbf::Table::open(file, {}, errors);
        for (int i = 0; i < 10; ++i) table->appendBlank();
        table->zap();
        EXPECT_EQ(table->recCount(), 0u);
        EXPECT_TRUE(table->eof());
        table->appendBlank();
        table->putString("cuenta", "after");
    }
    const auto bytes = fileBytes(file);
    // The 193-byte header, one 42-byte record and the end mark: 236 bytes.
    EXPECT_EQ(bytes.size(), 32 + 5 * 32 + 1 + 42 + 1u);
    EXPECT_EQ(bytes[4], 1);
    // The dump's count line must read 1, and the record line must start with a space, the
    // not-deleted mark, followed by "after".
    EXPECT_NE(pythonDump(dir, file).find("\n1\n after|"), std::string::npos);
}

TEST_F(TableWrite, ZapNeedsAnExclusiveOpen) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, structure);
    auto table = dbf::Table::open(file, {dbf::Share::Shared, false, false}, errors);
    table->appendBlank();
    // The record appended beforehand must survive the refused zap.
    EXPECT_THROW(table->zap(), dbf::Error);
    EXPECT_EQ(table->recCount(), 1u);
}

TEST_F(TableWrite, ReadOnlyTablesRefuseChanges) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, structure);
    auto table = dbf::Table::open(file, {dbf::Share::Shared, true, false}, errors);
    EXPECT_THROW(table->appendBlank(), dbf::Error);
    EXPECT_EQ(table->recCount(), 0u);
}

}  // namespace
