// A table open shared by several programs: each writer appends after what
// the others appended, and the index holds every record of every writer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "cdx_reader.h"
#include "platform/dbf/table.h"
#include "platform/rt/xbase_text.h"
#include "support/child_process.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using Child = testing_support::ChildProcess;

class SharedAppend : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    // A writable shared open used by every writer here. The reader at the end differs from it only
    // in the second flag.
    const dbf::OpenOptions shared{dbf::Share::Shared, false, true};

    // A persons table with two tags and `count` records "base i".
    std::filesystem::path personsTable(int count) {
        // The table is created and filled through an exclusive open, which is released when
        // `table` is destroyed at return. Only then can the tests open it shared.
        const auto file = dir / "zel_pc.dbf";
        dbf::createTable(file, {{"rut", 'C', 15, 0}, {"rs", 'C', 40, 0}});
        auto table = dbf::Table::open(file, {dbf::Share::Exclusive, false, true}, errors);
        table->createTag("pc1", "rut");
        table->createTag("pc2", "upper(rs)");
        for (int i = 0; i < count; ++i) append(*table, "base", i);
        return file;
    }

    static void append(dbf::Table& table, const std::string& writer, int i) {
        table.appendBlank();
        // Keys in no particular order, so that appends land all over each tree.
        table.putString("rut", std::to_string(20000000 + (i * 7919) % 100000) + writer.substr(0, 1));
        // writers() splits rs at the first space, so a writer name must not contain one.
        table.putString("rs", writer + " " + std::to_string(i));
    }

    // Every record once in each tag, keys in order and equal to the record's fields.
    void expectIndexHoldsEveryRecord(const std::filesystem::path& file, std::size_t records) {
        std::vector<std::string> ruts, names;
        {
            // This read-only open is confined to the block, so the table is closed before the
            // index file is read directly below.
            auto table = dbf::Table::open(file, {dbf::Share::Shared, true, false}, errors);
            ASSERT_EQ(table->recCount(), records);
            for (table->goTop(); !table->eof(); table->skip()) {
                ruts.push_back(table->getString("rut"));
                // Upper-cased to match the pc2 expression upper(rs). Both lists are indexed by
                // record number minus one.
                names.push_back(rt::upper(table->getString("rs")));
            }
        }
        ASSERT_EQ(ruts.size(), records);
        auto index = file;
        index.replace_extension(".cdx");
        const cdxcheck::Image image(index);
        const auto tags = image.directory();
        ASSERT_EQ(tags.size(), 2u);
        // Pairs tags[0] with rut and tags[1] with upper(rs), so the directory must list pc1 before
        // pc2.
        const std::vector<const std::vector<std::string>*> expected{&ruts, &names};
        for (std::size_t t = 0; t < 2; ++t) {
            SCOPED_TRACE(tags[t].name);
            const auto tree = image.tree(tags[t].header);
            for (const auto& fault : tree.faults) ADD_FAILURE() << fault;
            ASSERT_EQ(tree.entries.size(), records);
            // One extra slot because record numbers start at 1, so seen[0] stays unused.
            std::vector<bool> seen(records + 1, false);
            for (std::size_t i = 0; i < records; ++i) {
                const auto& e = tree.entries[i];
                ASSERT_TRUE(e.record >= 1 && e.record <= records) << e.record;
                ASSERT_FALSE(seen[e.record]) << "record " << e.record << " indexed twice";
                seen[e.record] = true;
                // Keys are compared untrimmed, so each entry must carry the full padded field
                // width.
                ASSERT_EQ(e.key, (*expected[t])[e.record - 1]) << "record " << e.record;
                if (i > 0) {
                    const auto& p = tree.entries[i - 1];
                    // Entries must ascend by key, and equal keys must ascend by record number.
                    ASSERT_TRUE(p.key < e.key || (p.key == e.key && p.record < e.record)) << i;
                }
            }
        }
    }

    // The writer of each record, from the text of rs.
    std::map<std::string, int> writers(const std::filesystem::path& file) {
        std::map<std::string, int> count;
        auto table = dbf::Table::open(file, {dbf::Share::Shared, true, false}, errors);
        for (table->goTop(); !table->eof(); table->skip()) {
            const std::string rs = rt::trim(table->getString("rs"));
            // Counts by the text before the first space, so "other 17" counts under "other".
            ++count[rs.substr(0, rs.find(' '))];
        }
        return count;
    }
};

TEST_F(SharedAppend, AnotherProgramsAppendsAreKeptWithoutIndex) {
    const auto file = dir / "plain.dbf";
    dbf::createTable(file, {{"name", 'C', 20, 0}, {"n", 'N', 10, 0}});
    {
        auto table = dbf::Table::open(file, {dbf::Share::Exclusive, false, false}, errors);
        for (int i = 0; i < 2000; ++i) {
            table->appendBlank();
            table->putString("name", "base " + std::to_string(i));
            table->putNumber("n", i);
        }
    }
    dbf::WorkAreas areas(errors);
    // This shared open holds the file here while the external program writes to it.
    dbf::Table* table = areas.open("plain", file, {dbf::Share::Shared, false, false});
    ASSERT_NE(table, nullptr);
    // Positions on record 2000 so this side has read the table before the other program appends.
    table->goBottom();
    EXPECT_EQ(table->recNo(), 2000u);

    // Another xBase program appends 100 records and closes while the table stays open here.
    const std::string script =
        "import dbf,sys\n"
        "t=dbf.Table(sys.argv[1]); t.open(dbf.READ_WRITE)\n"
        "for i in range(100): t.append(('other %d' % i, 5000 + i))\n"
        "t.close()\n";
    // The script holds only single quotes because it is wrapped in double quotes on the shell
    // command line. The 2>&1 folds the interpreter's errors into out for the failure message.
    std::string out;
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) + " -c \"" + script + "\" " +
                                              file.string() + " 2>&1",
                                          &out),
              0)
        << out;

    // These appends must land after the other program's 100 rather than over them, as records 2101
    // to 2200.
    for (int i = 0; i < 100; ++i) {
        table->appendBlank();
        table->putString("name", "ours " + std::to_string(i));
        table->putNumber("n", 9000 + i);
    }
    areas.close("plain");

    // Read back by the other program: every record of both writers.
    const std::string check =
        "import dbf,sys\n"
        "t=dbf.Table(sys.argv[1]); t.open()\n"
        "names=[r.name.strip() for r in t]\n"
        "print(len(t), sum(n.startswith('base') for n in names), sum(n.startswith('other') for n in names),"
        " sum(n.startswith('ours') for n in names), names[2000], names[2100], int(t[2199].n))\n";
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) + " -c \"" + check + "\" " +
                                              file.string() + " 2>&1",
                                          &out),
              0)
        << out;
    // 2200 records in all. Index 2000 is record 2001, the first one the other program wrote; index
    // 2100 is the first one written here; the last record holds 9000 + 99.
    EXPECT_EQ(out, "2200 2000 100 100 other 0 ours 0 9099\n");
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(SharedAppend, AnotherProcessAppendsAreKeptWithTheIndex) {
    const auto file = personsTable(3000);
    dbf::WorkAreas areas(errors);
    dbf::Table* table = areas.open("pc", file, shared);
    ASSERT_NE(table, nullptr);
    // Pages of both trees read and held here before the other writer comes.
    for (const auto& [tag, key] : {std::pair{"pc1", "2"}, std::pair{"pc2", "BASE 1"}}) {
        table->setOrder(tag);
        ASSERT_TRUE(table->seek(key));
        table->goBottom();
    }

    // The child returns 2 if it cannot open the table and 3 if its own handler received any error,
    // so wait() must give 0.
    Child other([&] {
        testing_support::FakePort childPort;
        rt::ErrorHandler childErrors(childPort, dir.path());
        dbf::WorkAreas childAreas(childErrors);
        dbf::Table* mine = childAreas.open("pc", file, shared);
        if (!mine) return 2;
        for (int i = 0; i < 100; ++i) append(*mine, "other", i);
        childAreas.close("pc");
        return childPort.errors.empty() ? 0 : 3;
    });
    ASSERT_EQ(other.wait(), 0);

    // These appends come after the child's, so they must take up the child's records and index
    // entries rather than rely on what was read before it ran.
    for (int i = 0; i < 100; ++i) append(*table, "ours", i);
    areas.close("pc");

    // 3000 base records, plus 100 from the child and 100 from here.
    expectIndexHoldsEveryRecord(file, 3200);
    EXPECT_EQ(writers(file), (std::map<std::string, int>{{"base", 3000}, {"other", 100}, {"ours", 100}}));
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(SharedAppend, TwoProcessesAppendingAtOnceTakeTurns) {
    const auto file = personsTable(500);
    // Each writer commits after every record, as a program saving each entry
    // would; the two run at the same time and wait for each other's turn.
    const auto writer = [&](const std::string& name) {
        testing_support::FakePort ownPort;
        rt::ErrorHandler ownErrors(ownPort, dir.path());
        auto mine = dbf::Table::open(file, shared, ownErrors);
        for (int i = 0; i < 400; ++i) {
            append(*mine, name, i);
            // Flushes after two of every three records: i = 0 and 1 are flushed and i = 2 is not.
            // For i = 399 the remainder is 0, so the last record is flushed.
            if (i % 3 != 2) mine->flush();
        }
        // Destroying the table closes it before its port's errors are checked.
        mine.reset();
        return ownPort.errors.empty() ? 0 : 3;
    };
    Child first([&] { return writer("first"); });
    Child second([&] { return writer("second"); });
    // The third writer runs in this process while the two children run.
    EXPECT_EQ(writer("third"), 0);
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);

    // 500 base records plus 400 from each of the three writers.
    expectIndexHoldsEveryRecord(file, 1700);
    EXPECT_EQ(writers(file),
              (std::map<std::string, int>{{"base", 500}, {"first", 400}, {"second", 400}, {"third", 400}}));
}

TEST_F(SharedAppend, AReaderTakesUpRecordsAppendedElsewhereAtTheTop) {
    const auto file = personsTable(10);
    auto reader = dbf::Table::open(file, {dbf::Share::Shared, true, true}, errors);
    EXPECT_EQ(reader->recCount(), 10u);
    Child other([&] {
        testing_support::FakePort childPort;
        rt::ErrorHandler childErrors(childPort, dir.path());
        auto mine = dbf::Table::open(file, shared, childErrors);
        // The child's table is closed only when mine is destroyed at the end of the lambda.
        for (int i = 0; i < 600; ++i) append(*mine, "other", i);
        return 0;
    });
    ASSERT_EQ(other.wait(), 0);
    reader->setOrder("pc2");
    // goTop after the other writer has finished must take up its 600 records: both the count and a
    // walk of pc2 must reach 610.
    reader->goTop();
    EXPECT_EQ(reader->recCount(), 610u);
    std::uint32_t seen = 0;
    for (; !reader->eof(); reader->skip()) ++seen;
    EXPECT_EQ(seen, 610u);
}

}  // namespace
