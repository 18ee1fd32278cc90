// Tags written by the engine, read back with the independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "cdx_reader.h"
#include "dbf_fixtures.h"
#include "platform/dbf/table.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using cdxcheck::Entry;

// Right-pads with spaces, or truncates, to exactly `width` characters, the way a fixed-width
// character field and its tag key hold the value; e.g. pad("ab", 4) gives "ab  ".
std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Upper-cases only ASCII a to z and leaves every other byte as it is, so expected keys match an
// upper(...) tag expression over ASCII text.
std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Reads the whole file as raw bytes for byte-level checks; a file that cannot be opened gives an
// empty vector.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a fresh temporary directory, a fake port and an error handler bound to both;
// members initialise in declaration order, so `dir` and `port` must stay declared above `errors`.
class CdxIndex : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};

    // The two presets differ only in share mode; both set the third flag, which is what opening or
    // creating the compound index beside the table depends on in these tests (see the empty-file
    // test at the end).
    const dbf::OpenOptions exclusiveIndexed{dbf::Share::Exclusive, false, true};
    const dbf::OpenOptions sharedIndexed{dbf::Share::Shared, false, true};

    // The local persons copy's recipe: created without index, opened
    // exclusively, zapped, tags made, closed, opened shared for the fill.
    std::unique_ptr<dbf::Table> personsTable(const std::filesystem::path& file) {
        // The 15- and 60-character widths of rut and rs become the key lengths of pc1 and pc2 that
        // the tests check.
        dbf::createTable(file, {{"rut", 'C', 15, 0}, {"rs", 'C', 60, 0}, {"saldo", 'N', 17, 2}, {"alta", 'D', 8, 0}});
        {
            // The exclusive handle must be destroyed before the shared reopen; the inner scope
            // does that, and it leaves both tags empty after the zap.
            auto table = dbf::Table::open(file, exclusiveIndexed, errors);
            table->zap();
            table->createTag("pc1", "rut");
            table->createTag("pc2", "upper(rs)");
        }
        return dbf::Table::open(file, sharedIndexed, errors);
    }

    // Checks a tag's entries: sorted by key then record, each record once,
    // and each key equal to `expected[record - 1]`.
    static void expectTag(const cdxcheck::Tree& tree, const std::vector<std::string>& expected) {
        // Reader faults are reported without stopping, so every fault is listed before a fatal
        // assertion below can end the check.
        for (const std::string& fault : tree.faults) ADD_FAILURE() << fault;
        ASSERT_EQ(tree.entries.size(), expected.size());
        // Indexed by record number 1..n, hence n + 1 slots with slot 0 unused.
        std::vector<bool> seen(expected.size() + 1, false);
        for (std::size_t i = 0; i < tree.entries.size(); ++i) {
            const Entry& e = tree.entries[i];
            // Both bounds are asserted before the record is used to index `seen` and `expected`.
            ASSERT_GE(e.record, 1u);
            ASSERT_LE(e.record, expected.size());
            EXPECT_FALSE(seen[e.record]) << "record " << e.record << " indexed twice";
            seen[e.record] = true;
            EXPECT_EQ(e.key, expected[e.record - 1]) << "record " << e.record;
            if (i > 0) {
                const Entry& p = tree.entries[i - 1];
                // Equal keys must come in ascending record order; an entry that repeats the
                // previous key and record fails here as well.
                ASSERT_TRUE(p.key < e.key || (p.key == e.key && p.record < e.record))
                    << "out of order at entry " << i << ": " << p.key << "/" << p.record << " then " << e.key << "/"
                    << e.record;
            }
        }
    }
};

TEST_F(CdxIndex, RandomAppendsKeepBothTagsOrderedWithInteriorNodes) {
    const auto file = dir / "zel_pc.dbf";
    // A fixed seed keeps the keys, and therefore the tree shapes, the same on every run.
    std::mt19937 random(20260314);
    std::vector<std::string> ruts, names;
    {
        auto table = personsTable(file);
        // 6000 records are enough to force interior nodes in both tags and record numbers above
        // 4095.
        for (int i = 0; i < 6000; ++i) {
            // Each rut is "20" plus nine random digits, 11 characters, padded to the 15-byte key.
            std::string rut = "20";
            for (int d = 0; d < 9; ++d) rut += static_cast<char>('0' + random() % 10);
            // Few distinct upper-cased names, in both cases: long runs of equal keys.
            const std::string rs = std::string(random() % 2 ? "Empresa " : "empresa ") +
                                   std::to_string(1 + random() % 300) + " S.A.C.";
            table->appendBlank();
            table->putString("rut", rut);
            table->putString("rs", rs);
            // Values run from -1000.00 to 999.99 in hundredths; saldo is in no tag.
            table->putNumber("saldo", (static_cast<int>(random() % 200000) - 100000) / 100.0);
            ruts.push_back(pad(rut, 15));
            // The expected name is padded first and then upper-cased, matching upper(rs) over the
            // 60-character field.
            names.push_back(upperAscii(pad(rs, 60)));
        }
    }

    // The image is read only after the table's scope has closed it, so every write is on disk.
    const cdxcheck::Image image(dir / "zel_pc.cdx");
    // Offset 0 is the file header; its tree is the tag directory, whose keys are the 10-byte tag
    // names.
    const cdxcheck::Header fileHeader = image.header(0);
    EXPECT_EQ(fileHeader.keyLength, 10);
    EXPECT_EQ(fileHeader.options, 0xE0);
    EXPECT_EQ(fileHeader.signature, 1);
    EXPECT_GT(fileHeader.counter, 6000u);  // bumped on every change
    // The engine writes whole 512-byte pages.
    EXPECT_EQ(image.size() % 512, 0u);

    const auto tags = image.directory();
    ASSERT_EQ(tags.size(), 2u);
    // The names were created lower case and are stored upper-cased.
    EXPECT_EQ(tags[0].name, "PC1");
    EXPECT_EQ(tags[1].name, "PC2");

    const cdxcheck::Header pc1 = image.header(tags[0].header);
    EXPECT_EQ(pc1.keyLength, 15);
    EXPECT_EQ(pc1.options, 0x60);
    EXPECT_EQ(pc1.signature, 1);
    EXPECT_EQ(pc1.keyExpression, "rut");
    EXPECT_EQ(pc1.forExpression, "");
    EXPECT_EQ(pc1.descending, 0);
    // "rut" is three characters, so with its terminating zero the key text takes 4 bytes, and the
    // empty for-expression's lone terminator follows at offset 4 with length 1.
    EXPECT_EQ(pc1.keyTextLength, 4);
    EXPECT_EQ(pc1.forOffset, 4);
    EXPECT_EQ(pc1.forLength, 1);
    const cdxcheck::Header pc2 = image.header(tags[1].header);
    EXPECT_EQ(pc2.keyLength, 60);
    EXPECT_EQ(pc2.keyExpression, "upper(rs)");

    // The entries come in leaf-chain order, so expectTag also checks the order of the chain.
    const cdxcheck::Tree byRut = image.tree(tags[0].header);
    expectTag(byRut, ruts);
    // Depth counts levels with the root as 1, so 2 or more means at least one interior level above
    // the leaves.
    EXPECT_GE(byRut.depth, 2);
    EXPECT_GT(byRut.interiorNodes, 0);
    const cdxcheck::Tree byName = image.tree(tags[1].header);
    expectTag(byName, names);
    EXPECT_GE(byName.depth, 3);  // 60-byte keys: seven per interior node

    // Record numbers above 4095 do not fit the 12 record bits of 60-byte keys:
    // those leaves widen their entries.
    bool widened = false;
    // Any single leaf with 4-byte entries and 20 record bits is enough.
    for (const auto& layout : byName.leafLayouts) widened |= layout.entryBytes == 4 && layout.recordBits == 20;
    EXPECT_TRUE(widened);

    // The table header says a structural index exists.
    EXPECT_EQ(fileBytes(file)[28], 0x01);
}

TEST_F(CdxIndex, EnginePersonsIndexMatchesTheReferenceEngine) {
    // The 3,000 records of the reference table appended in the same order
    // must give the same key order and the same leaf layouts.
    const auto reference = dbf_test::copyFixtures(dir.path(), {"persons.dbf", "persons.cdx"});
    const auto file = dir / "copy.dbf";
    {
        // The reference is opened with the third flag off, unlike the indexed presets, and walked
        // with goTop/skip to append in its record order.
        auto source = dbf::Table::open(reference, {dbf::Share::Shared, true, false}, errors);
        auto table = personsTable(file);
        for (source->goTop(); !source->eof(); source->skip()) {
            table->appendBlank();
            for (const char* name : {"rut", "rs"}) table->putString(name, source->getString(name));
            table->putNumber("saldo", source->getNumber("saldo"));
            table->putDate("alta", source->getDate("alta"));
        }
        // Checked while the copy is still open, before its scope closes it.
        EXPECT_EQ(table->recCount(), 3000u);
    }
    const cdxcheck::Image theirs(dir / "persons.cdx");
    const cdxcheck::Image ours(dir / "copy.cdx");
    const auto theirTags = theirs.directory();
    const auto ourTags = ours.directory();
    ASSERT_EQ(ourTags.size(), theirTags.size());
    for (std::size_t t = 0; t < ourTags.size(); ++t) {
        SCOPED_TRACE(ourTags[t].name);
        EXPECT_EQ(ourTags[t].name, theirTags[t].name);
        const auto a = theirs.header(theirTags[t].header);
        const auto b = ours.header(ourTags[t].header);
        EXPECT_EQ(b.keyLength, a.keyLength);
        EXPECT_EQ(b.options, a.options);
        EXPECT_EQ(b.signature, a.signature);
        EXPECT_EQ(b.keyExpression, a.keyExpression);
        EXPECT_EQ(b.forOffset, a.forOffset);
        EXPECT_EQ(b.keyTextLength, a.keyTextLength);
        const auto theirTree = theirs.tree(theirTags[t].header);
        const auto ourTree = ours.tree(ourTags[t].header);
        // Both trees must be fault-free before their entry lists are compared key by key and
        // record by record.
        EXPECT_TRUE(theirTree.faults.empty());
        EXPECT_TRUE(ourTree.faults.empty());
        ASSERT_EQ(ourTree.entries.size(), theirTree.entries.size());
        for (std::size_t i = 0; i < ourTree.entries.size(); ++i) {
            ASSERT_EQ(ourTree.entries[i].key, theirTree.entries[i].key) << i;
            ASSERT_EQ(ourTree.entries[i].record, theirTree.entries[i].record) << i;
        }
        EXPECT_GE(ourTree.depth, 2);
        // tree() fills leafLayouts only from its left-to-right chain walk, so front() is the
        // leftmost leaf of each tag.
        EXPECT_EQ(ourTree.leafLayouts.front(), theirTree.leafLayouts.front());
    }
    // The file headers are compared field by field, leaving out the root, free list and update
    // counter.
    const auto theirHeader = theirs.header(0);
    const auto ourHeader = ours.header(0);
    EXPECT_EQ(ourHeader.options, theirHeader.options);
    EXPECT_EQ(ourHeader.keyLength, theirHeader.keyLength);
    EXPECT_EQ(ourHeader.forOffset, theirHeader.forOffset);
    EXPECT_EQ(ourHeader.forLength, theirHeader.forLength);
    EXPECT_EQ(ourHeader.keyTextLength, theirHeader.keyTextLength);
}

TEST_F(CdxIndex, SmallChartCopyIsPageForPageTheReferenceLayout) {
    // zel_plan's recipe: five accounts appended in descending order.
    const auto file = dir / "zel_plan.dbf";
    dbf::createTable(file, {{"cuenta", 'C', 10, 0}, {"bd", 'C', 1, 0}, {"total", 'N', 17, 2}});
    {
        auto table = dbf::Table::open(file, exclusiveIndexed, errors);
        table->zap();
        table->createTag("plan1", "cuenta");
        table->createTag("plan2", "bd");
    }
    {
        auto table = dbf::Table::open(file, sharedIndexed, errors);
        // The bd values alternate B, A, B, A, B, giving the plan2 tag duplicate keys.
        const char* bds = "BABAB";
        for (int i = 0; i < 5; ++i) {
            table->appendBlank();
            // cuenta runs " 99", " 98" down to " 95", so each append has a smaller key than all
            // before it and goes to the front of the leaf.
            table->putString("cuenta", std::string(" ").append(std::to_string(99 - i)));
            table->putString("bd", std::string(1, bds[i]));
        }
    }
    const auto ours = fileBytes(dir / "zel_plan.cdx");
    const auto theirs = fileBytes(dbf_test::fixture("zel_plan.cdx"));
    // Page map checked below: a 1024-byte file header, the directory leaf at 0x400, the tag
    // headers at 0x600 and 0xC00 with their leaves 1024 bytes later at 0xA00 and 0x1000, 0x1200
    // bytes in all.
    ASSERT_EQ(ours.size(), theirs.size());
    // Directory leaf and both tags' leaves, byte for byte.
    for (std::size_t page : {0x400u, 0xA00u, 0x1000u})
        EXPECT_TRUE(std::equal(ours.begin() + page, ours.begin() + page + 512, theirs.begin() + page))
            << "page 0x" << std::hex << page;
    // Tag headers, apart from the writers' private bytes (20..23).
    for (std::size_t header : {0x600u, 0xC00u}) {
        // Bytes 20 to 23 of each tag header are skipped by splitting the comparison at them.
        EXPECT_TRUE(std::equal(ours.begin() + header, ours.begin() + header + 20, theirs.begin() + header));
        EXPECT_TRUE(std::equal(ours.begin() + header + 24, ours.begin() + header + 1024, theirs.begin() + header + 24));
    }
    // The file header, apart from the private bytes and the update counter.
    EXPECT_TRUE(std::equal(ours.begin(), ours.begin() + 8, theirs.begin()));
    // Bytes 8 to 11, which the reader takes as the big-endian update counter, and bytes 20 to 23
    // are skipped.
    EXPECT_TRUE(std::equal(ours.begin() + 12, ours.begin() + 20, theirs.begin() + 12));
    EXPECT_TRUE(std::equal(ours.begin() + 24, ours.begin() + 1024, theirs.begin() + 24));
}

TEST_F(CdxIndex, ZapEmptiesEveryTagAndTheyFillAgain) {
    const auto file = dir / "zel_pc.dbf";
    {
        auto table = personsTable(file);
        for (int i = 0; i < 3000; ++i) {
            table->appendBlank();
            // 7919 is prime and does not divide 3000, so i * 7919 % 3000 hits each of 0..2999
            // once: 3000 distinct ruts 100000..102999 in scrambled order.
            table->putString("rut", std::to_string(100000 + (i * 7919) % 3000));
            // Only 50 distinct names, so pc2 holds long runs of equal keys.
            table->putString("rs", "name " + std::to_string(i % 50));
        }
    }
    {
        // The zap runs under an exclusive open, as in personsTable.
        auto table = dbf::Table::open(file, exclusiveIndexed, errors);
        table->zap();
        EXPECT_EQ(table->recCount(), 0u);
        EXPECT_TRUE(table->eof());
    }
    {
        const cdxcheck::Image image(dir / "zel_pc.cdx");
        const auto tags = image.directory();
        ASSERT_EQ(tags.size(), 2u);
        for (const auto& tag : tags) {
            const auto tree = image.tree(tag.header);
            EXPECT_TRUE(tree.entries.empty());
            // Depth 1: the root is itself the only leaf.
            EXPECT_EQ(tree.depth, 1);
            EXPECT_TRUE(tree.faults.empty());
            // An empty tag is its header and one root leaf right behind it.
            EXPECT_EQ(image.header(tag.header).root, tag.header + 1024);
            // 3 sets both attribute bits that tree() tests: 1 for the root and 2 for a leaf.
            EXPECT_EQ(image.at(tag.header + 1024)[0], 3);
        }
        // 1024 for the file header, 512 for the directory leaf, and 1024 + 512 for each tag's
        // header and leaf: 4608 bytes.
        EXPECT_EQ(image.size(), 1024u + 512u + 2 * 1536u);  // rewritten compactly
    }
    std::vector<std::string> ruts, names;
    {
        auto table = dbf::Table::open(file, sharedIndexed, errors);
        for (int i = 0; i < 2000; ++i) {
            // ruts descend from 500000 to 498001, so every append lands in front of the keys
            // already there.
            const std::string rut = std::to_string(500000 - i);
            table->appendBlank();
            table->putString("rut", rut);
            table->putString("rs", "x");
            ruts.push_back(pad(rut, 15));
            // Every rs is "x", upper-cased to "X" and padded: all 2000 keys are equal, so pc2's
            // order rests on record numbers alone.
            names.push_back(pad("X", 60));
        }
    }
    const cdxcheck::Image image(dir / "zel_pc.cdx");
    const auto tags = image.directory();
    expectTag(image.tree(tags[0].header), ruts);
    expectTag(image.tree(tags[1].header), names);
}

TEST_F(CdxIndex, CreateTagReplacesTheTagOfThatNameAndKeepsItsRank) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, {{"a", 'C', 8, 0}, {"b", 'C', 4, 0}});
    {
        auto table = dbf::Table::open(file, exclusiveIndexed, errors);
        table->createTag("first", "a");
        table->createTag("second", "b");
        for (int i = 0; i < 500; ++i) {
            table->appendBlank();
            // a runs from 1000 down to 501.
            table->putString("a", std::to_string(1000 - i));
            // b is i % 37, so the keys repeat in runs.
            table->putString("b", std::to_string(i % 37));
        }
        table->createTag("FIRST", "upper(b)");  // same name, another key
        // Tag names are stored upper-cased, so "FIRST" matches "first", and the replaced tag keeps
        // the first slot.
        EXPECT_EQ(table->tags(), (std::vector<std::string>{"FIRST", "SECOND"}));
    }
    std::vector<std::string> expected;
    // upper(b) over digit strings equals b, so both tags expect the same keys.
    for (int i = 0; i < 500; ++i) expected.push_back(pad(std::to_string(i % 37), 4));
    const cdxcheck::Image image(dir / "t.cdx");
    const auto tags = image.directory();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].name, "FIRST");
    const auto header = image.header(tags[0].header);
    EXPECT_EQ(header.keyExpression, "upper(b)");
    // The key length follows field b's width of 4.
    EXPECT_EQ(header.keyLength, 4);
    expectTag(image.tree(tags[0].header), expected);
    expectTag(image.tree(tags[1].header), expected);

    // Reopened, the replaced tag is still the first one and the controlling order.
    auto table = dbf::Table::open(file, exclusiveIndexed, errors);
    EXPECT_EQ(table->order(), "FIRST");
}

TEST_F(CdxIndex, TheTagCreatedFirstControlsTheOrderWhateverItsName) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, {{"a", 'C', 2, 0}, {"b", 'C', 2, 0}});
    {
        auto table = dbf::Table::open(file, exclusiveIndexed, errors);
        table->createTag("zeta", "a");
        table->createTag("alpha", "b");
        EXPECT_EQ(table->order(), "ALPHA");  // the tag just built
        // The a values put the records in a-order 2 ("1"), 3 ("2"), 1 ("3").
        const char* rows[][2] = {{"3", "x"}, {"1", "z"}, {"2", "y"}};
        for (const auto& row : rows) {
            table->appendBlank();
            table->putString("a", row[0]);
            table->putString("b", row[1]);
        }
    }
    auto table = dbf::Table::open(file, exclusiveIndexed, errors);
    EXPECT_EQ(table->tags(), (std::vector<std::string>{"ZETA", "ALPHA"}));
    EXPECT_EQ(table->order(), "ZETA");
    std::vector<std::uint32_t> records;
    for (table->goTop(); !table->eof(); table->skip()) records.push_back(table->recNo());
    // The ZETA order over a, traced from the rows above.
    EXPECT_EQ(records, (std::vector<std::uint32_t>{2, 3, 1}));
    // The directory itself stays in name order.
    const cdxcheck::Image image(dir / "t.cdx");
    const auto tags = image.directory();
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].name, "ALPHA");
    // ALPHA is listed first by name, yet ZETA's header lies lower in the file because it was
    // created first.
    EXPECT_LT(tags[1].header, tags[0].header);
}

TEST_F(CdxIndex, AssigningAKeyFieldMovesTheRecordInEveryTag) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, {{"code", 'C', 6, 0}, {"name", 'C', 20, 0}});
    std::vector<std::string> codes, names;
    {
        auto table = dbf::Table::open(file, exclusiveIndexed, errors);
        table->createTag("bycode", "code");
        table->createTag("byname", "upper(name)");
        for (int i = 0; i < 1500; ++i) {
            table->appendBlank();
            table->putString("code", std::to_string(100000 + i));
            table->putString("name", std::string("n").append(std::to_string(i % 97)));
            // Six digits fill the 6-character code field exactly, so no padding is needed.
            codes.push_back(std::to_string(100000 + i));
            // The names are upper-cased and padded to 20 for upper(name).
            names.push_back(pad(std::string("N").append(std::to_string(i % 97)), 20));
        }
        // Rewrite every third record's keys, moving them across leaves.
        for (std::uint32_t r = 1; r <= 1500; r += 3) {
            // Each put on the current record must move its key in both tags.
            table->go(r);
            // r = 1 gives "899999", above every original code 100000..101499, so moved records go
            // to the far end of bycode.
            const std::string code = std::to_string(900000 - r);
            table->putString("code", code);
            table->putString("name", "moved " + std::to_string(r));
            codes[r - 1] = code;
            names[r - 1] = pad("MOVED " + std::to_string(r), 20);
        }
        // The lower-case name selects the upper-cased stored tag.
        table->setOrder("bycode");
        // The seek for "899999" must land on record 1, the first record moved.
        EXPECT_TRUE(table->seek(std::to_string(900000 - 1)));
        EXPECT_EQ(table->recNo(), 1u);
    }
    const cdxcheck::Image image(dir / "t.cdx");
    const auto tags = image.directory();
    expectTag(image.tree(tags[0].header), codes);
    expectTag(image.tree(tags[1].header), names);
}

TEST_F(CdxIndex, AppendsToAReferenceIndexKeepItsTreesValid) {
    const auto file = dbf_test::copyFixtures(dir.path(), {"persons.dbf", "persons.cdx"});
    std::vector<std::string> ruts, names;
    {
        // On open, the first tag of the reference index becomes the controlling order.
        auto table = dbf::Table::open(file, exclusiveIndexed, errors);
        EXPECT_EQ(table->order(), "PC1");
        EXPECT_EQ(table->tags(), (std::vector<std::string>{"PC1", "PC2"}));
        std::mt19937 random(7);
        for (int i = 0; i < 2000; ++i) {
            table->appendBlank();
            // 100000000 + x % 900000000 always has nine digits, so each rut is 11 characters like
            // the first test's.
            table->putString("rut", "20" + std::to_string(100000000 + random() % 900000000));
            table->putString("rs", "Nueva " + std::to_string(random() % 400));
        }
        // An empty order walks records in physical order, so the vectors line up with record
        // number - 1 as expectTag needs.
        for (table->setOrder(""), table->goTop(); !table->eof(); table->skip()) {
            ruts.push_back(table->getString("rut"));
            names.push_back(upperAscii(table->getString("rs")));
        }
    }
    const cdxcheck::Image image(dir / "persons.cdx");
    const auto tags = image.directory();
    expectTag(image.tree(tags[0].header), ruts);
    expectTag(image.tree(tags[1].header), names);
}

TEST_F(CdxIndex, NavigationFollowsTheControllingOrderAndSeekFindsPrefixes) {
    const auto file = dbf_test::copyFixtures(dir.path(), {"persons.dbf", "persons.cdx"});
    // Shared, with both flags set, so the reference index controls navigation.
    auto table = dbf::Table::open(file, {dbf::Share::Shared, true, true}, errors);
    ASSERT_EQ(table->order(), "PC1");
    std::vector<std::string> forward;
    for (table->goTop(); !table->eof(); table->skip()) forward.push_back(table->getString("rut"));
    ASSERT_EQ(forward.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    std::vector<std::string> backward;
    // The backward walk must visit the same records as the forward one, in reverse.
    for (table->goBottom(); !table->bof(); table->skip(-1)) backward.push_back(table->getString("rut"));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);

    // An exact key, a prefix, and a key between two others.
    EXPECT_TRUE(table->seek(forward[1234]));
    EXPECT_EQ(table->getString("rut"), forward[1234]);
    // A five-character prefix must find a record whose key starts with it.
    EXPECT_TRUE(table->seek(forward[10].substr(0, 5)));
    EXPECT_EQ(table->getString("rut").substr(0, 5), forward[10].substr(0, 5));
    // A seek that finds no record leaves the table at eof.
    EXPECT_FALSE(table->seek("9"));
    EXPECT_TRUE(table->eof());

    table->setOrder("pc2");
    std::string previous;
    std::uint32_t previousRecord = 0;
    int visited = 0;
    // visited is bumped in the loop's step, once for each record left behind.
    for (table->goTop(); !table->eof(); table->skip(), ++visited) {
        const std::string key = upperAscii(table->getString("rs"));
        // previous starts empty, which sorts before any non-empty key, so the first record always
        // passes.
        EXPECT_TRUE(previous < key || (previous == key && previousRecord < table->recNo()));
        previous = key;
        previousRecord = table->recNo();
    }
    EXPECT_EQ(visited, 3000);
    // Seek takes a prefix of the upper-cased key here too.
    EXPECT_TRUE(table->seek("EMPRESA 25"));
    EXPECT_EQ(upperAscii(table->getString("rs")).substr(0, 10), "EMPRESA 25");
}

TEST_F(CdxIndex, OpeningWithIndexCreatesAnEmptyCompoundFile) {
    const auto file = dir / "t.dbf";
    dbf::createTable(file, {{"a", 'C', 3, 0}});
    // Byte 28 of the table header is 0 after createTable and must read 1 once the indexed open has
    // made the .cdx.
    EXPECT_EQ(fileBytes(file)[28], 0x00);
    { auto table = dbf::Table::open(file, exclusiveIndexed, errors); }
    const auto bytes = fileBytes(dir / "t.cdx");
    // 1536 bytes: a 1024-byte file header and one 512-byte root leaf.
    ASSERT_EQ(bytes.size(), 1536u);
    const cdxcheck::Image image(dir / "t.cdx");
    // The root sits right after the file header.
    EXPECT_EQ(image.header(0).root, 0x400u);
    EXPECT_TRUE(image.directory().empty());
    // The empty root leaf's prefix as other engines write it for 10-byte keys.
    const std::vector<std::uint8_t> leafPrefix{0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xE8, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x0F, 0x10, 0x04, 0x04, 0x03};
    // The first 24 bytes of the leaf page, which leaf() reads as attributes, count, sibling links,
    // free space and layout fields.
    EXPECT_TRUE(std::equal(leafPrefix.begin(), leafPrefix.end(), bytes.begin() + 0x400));
    EXPECT_EQ(fileBytes(file)[28], 0x01);
}

}  // namespace
