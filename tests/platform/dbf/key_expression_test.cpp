// Key expressions that other xBase programs write into their tags: evaluated
// as those programs do, and kept current on every append.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "cdx_reader.h"
#include "platform/dbf/key_expression.h"
#include "platform/dbf/table.h"
#include "platform/rt/xbase_text.h"
#include "support/fake_port.h"
#include "support/param_name.h"
#include "support/temp_dir.h"

namespace {

// The field widths 15, 15, 20, 12 and 8 add up to 70, and byte 0 of a record is its deletion flag,
// so a record is 71 bytes long.
const dbf::Structure& persons() {
    static const dbf::Structure structure{
        {"RUT", 'C', 15, 0}, {"CODIGO", 'C', 15, 0}, {"RS", 'C', 20, 0}, {"SALDO", 'N', 12, 2}, {"ALTA", 'D', 8, 0}};
    return structure;
}
// Each field's start in the record: 1, then 1+15=16, 16+15=31, 31+20=51 and 51+12=63.
const std::vector<int>& offsets() {
    static const std::vector<int> at{1, 16, 31, 51, 63};
    return at;
}

// Cuts the text or pads it with spaces so it is exactly `width` long.
std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// One record of persons(): rut, codigo, rs, saldo as stored, alta as YYYYMMDD or blanks.
std::string record(const std::string& rut, const std::string& codigo, const std::string& rs,
                   const std::string& saldo, const std::string& alta) {
    // The leading space is the deletion flag; saldo is right-aligned in 12 characters, as numbers
    // are stored, so it must be at most 12 characters long.
    return " " + pad(rut, 15) + pad(codigo, 15) + pad(rs, 20) + std::string(12 - saldo.size(), ' ') + saldo +
           pad(alta, 8);
}

struct KeyCase {
    const char* expression;
    int keyLength;  // of the tag when it exists; 0 for a new tag
    int length;     // the key length the engine uses
    std::string key;
};

// Lets gtest name a failing case by its expression and key length instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << '"' << c.expression << "\" in a key of " << c.length;
}

class KeyEvaluation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyEvaluation, AsXbaseProgramsEvaluateIt) {
    const KeyCase& c = GetParam();
    // A stored key length of 0 lets the expression set the length; any other value is the length
    // of an existing tag.
    const auto key = dbf::KeyExpression::parse(c.expression, persons(), offsets(), c.keyLength);
    ASSERT_TRUE(key) << c.expression;
    EXPECT_EQ(key->length(), c.length);
    EXPECT_EQ(key->pad(), ' ');
    // Leading and doubled blanks in codigo and rs show which functions trim and which keep the
    // spaces; the date is 2016-03-05.
    const std::string row = record("20100047218", "  c-7", "  Ana  Maria", "-12.50", "20160305");
    ASSERT_EQ(row.size(), 71u);
    // Filled with '?' so any byte that evaluate leaves unwritten shows up in the comparison.
    std::string out(static_cast<std::size_t>(key->length()), '?');
    key->evaluate(reinterpret_cast<const std::uint8_t*>(row.data()), reinterpret_cast<std::uint8_t*>(out.data()));
    EXPECT_EQ(out, c.key) << c.expression;
}

// Worked cases: trim(rut)+codigo gives 11+15=26 characters, padded to 30;
// rtrim(rut)+'/'+alltrim(codigo) is 15+1+15=31 long even though the value is shorter;
// substr(rut,8,2) takes the 8th and 9th characters of 20100047218, "72"; subs(rut,3) runs to the
// field's end, 15-2=13; str(saldo) is ten wide with no decimals, so -12.50 becomes -13; an alias
// such as zel_pc-> is dropped.
INSTANTIATE_TEST_SUITE_P(
    Forms, KeyEvaluation,
    ::testing::Values(
        KeyCase{"rut+codigo", 0, 30, pad("20100047218", 15) + pad("  c-7", 15)},
        KeyCase{"RUT + CODIGO", 30, 30, pad("20100047218", 15) + pad("  c-7", 15)},
        KeyCase{"upper(rs)", 0, 20, pad("  ANA  MARIA", 20)},
        KeyCase{"UPPE(rs)", 0, 20, pad("  ANA  MARIA", 20)},
        // Trimmed parts make keys of varying length, padded to the tag's key length.
        KeyCase{"trim(rut)+codigo", 30, 30, pad("20100047218  c-7", 30)},
        KeyCase{"rtrim(rut)+'/'+alltrim(codigo)", 0, 31, pad("20100047218/c-7", 31)},
        KeyCase{"ltrim(codigo)", 0, 15, pad("c-7", 15)},
        KeyCase{"Upper( AllTrim( rs ) ) + rut", 0, 35, pad("ANA  MARIA20100047218", 35)},
        KeyCase{"left(rut,4)+substr(rut,8,2)", 0, 6, "201072"},
        KeyCase{"subs(rut, 3)", 0, 13, pad("100047218", 13)},
        KeyCase{"substr(upper(rs),3,3)", 0, 3, "ANA"},
        KeyCase{"right(trim(rut),3)", 0, 3, "218"},
        KeyCase{"str(saldo,10,2)+dtos(alta)", 0, 18, "    -12.5020160305"},
        KeyCase{"str(saldo)", 0, 10, "       -13"},
        KeyCase{"dtos(alta)+rut", 0, 23, "20160305" + pad("20100047218", 15)},
        KeyCase{"zel_pc->rut", 0, 15, pad("20100047218", 15)},
        // A tag whose stored length differs from the field's: cut or padded.
        KeyCase{"rut", 8, 8, "20100047"},
        KeyCase{"upper(rs)", 24, 24, pad("  ANA  MARIA", 24)}),
    [](const auto& info) {
        // The index goes first because one expression, upper(rs), appears in two cases and the
        // names must differ.
        return std::to_string(info.index) + "_" + testing_support::paramName(info.param.expression);
    });

// Refused are conditionals, mixed types, functions the engine lacks, unknown fields, wrong
// argument counts or types, unbalanced or incomplete text, and the empty expression.
TEST(KeyExpression, ExpressionsTheEngineCannotKeepAreRefused) {
    for (const char* text : {"iif(rut='1',rut,codigo)", "rut+saldo", "val(rut)", "upper(saldo)", "nofield", "rut+",
                             "deleted()", "str(rut)", "left(rut)", "left(rut,n)", "substr(rut,1,2,3)",
                             "dtos(rut)", "upper(rut", "rut codigo", "", "trim(rut)-codigo"}) {
        // Parsed with the default key length, as for a new tag.
        EXPECT_FALSE(dbf::KeyExpression::parse(text, persons(), offsets())) << text;
    }
    // A number or a date alone indexes as 8 bytes, and as nothing else.
    EXPECT_EQ(dbf::KeyExpression::parse("saldo", persons(), offsets())->length(), 8);
    // A date key is padded with zero bytes, not spaces.
    EXPECT_EQ(dbf::KeyExpression::parse("ALTA", persons(), offsets(), 8)->pad(), 0);
    // Ten is neither the 8 bytes a date alone takes nor anything else it accepts, so parse
    // refuses.
    EXPECT_FALSE(dbf::KeyExpression::parse("alta", persons(), offsets(), 10));
}

class ForeignTags : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};

    void SetUp() override { errors.setEventLoopRunning(true); }

    // The table opens exclusively with its index, so each createTag goes into zel_pc.cdx; the
    // table goes out of scope on return, which closes it before the test opens it again.
    std::filesystem::path personsWithTags(const std::vector<std::pair<const char*, const char*>>& tags) {
        const auto file = dir / "zel_pc.dbf";
        dbf::createTable(file, persons());
        auto table = dbf::Table::open(file, {dbf::Share::Exclusive, false, true}, errors);
        for (const auto& [name, key] : tags) table->createTag(name, key);
        return file;
    }

    // Rewrites the key expression of `tag` in the index file, as another
    // program that wrote the tag would have left it.
    void rewriteExpression(const std::filesystem::path& index, const std::string& tag, const std::string& text) {
        // The index is read through the test's own reader, so the header offset does not come from
        // the engine.
        const cdxcheck::Image image(index);
        std::uint32_t header = 0;
        for (const auto& t : image.directory())
            if (t.name == tag) header = t.header;
        // An ASSERT inside a helper returns only from the helper, so an unknown tag name stops
        // this rewrite while the test goes on.
        ASSERT_NE(header, 0u);
        // Opened for both input and output, so the rest of the file keeps its bytes; output alone
        // would truncate it.
        std::fstream out(index, std::ios::binary | std::ios::in | std::ios::out);
        // The text is copied into 512 zero bytes and written at header+512, so whatever text was
        // there before is cleared.
        std::string pool(512, '\0');
        std::memcpy(pool.data(), text.data(), text.size());
        out.seekp(header + 512);
        out.write(pool.data(), 512);
        // The length counts the terminating zero: "iif(empty(codigo),rut,codigo)" is 29
        // characters, so 30 is stored.
        const std::uint16_t length = static_cast<std::uint16_t>(text.size() + 1);
        // The length goes in low byte first, both before and after the four bytes between.
        const char fields[8] = {char(length & 0xFF), char(length >> 8), 1, 0, 0, 0, char(length & 0xFF),
                                char(length >> 8)};
        out.seekp(header + 504);
        out.write(fields, 8);
    }
};

TEST_F(ForeignTags, AppendsKeepEveryTagOfAnotherProgramInOrder) {
    // The leftover index: the engine's two tags and a third one on rut+codigo,
    // plus a trimmed key whose values vary in length.
    const auto file = personsWithTags(
        {{"pc1", "rut"}, {"pc2", "upper(rs)"}, {"pc3", "rut+codigo"}, {"pc4", "upper(trim(rs))+dtos(alta)"}});
    // Expected keys for each tag, held at record number minus one.
    std::vector<std::string> byRut, byName, byRutCode, byTrimmedName;
    // A fixed seed makes the 2500 records the same on every run.
    std::mt19937 random(8);
    {
        dbf::WorkAreas areas(errors);
        dbf::Table* table = areas.open("pc", file, {dbf::Share::Shared, false, true});
        ASSERT_NE(table, nullptr);
        for (int i = 0; i < 2500; ++i) {
            // Six random digits give ruts that can repeat, and repeated keys must then be ordered
            // by record number.
            const std::string rut = "20" + std::to_string(100000 + random() % 900000);
            const std::string codigo = std::string("C").append(std::to_string(random() % 50));
            // Mixing "firma" and "Firma" makes upper() change the order.
            const std::string rs = (random() % 2 ? "firma " : "Firma ") + std::to_string(random() % 200);
            const rt::Date alta =
                rt::Date::fromYmd(2016, 1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
            table->appendBlank();
            table->putString("rut", rut);
            table->putString("codigo", codigo);
            table->putString("rs", rs);
            table->putDate("alta", alta);
            byRut.push_back(pad(rut, 15));
            byName.push_back(pad(rt::upper(rs), 20));
            byRutCode.push_back(pad(rut, 15) + pad(codigo, 15));
            // rs holds no trailing blanks here, so trimming leaves upper(rs) as it is; the 8 date
            // characters follow, padded to 20+8=28.
            byTrimmedName.push_back(pad(rt::upper(rs) + alta.dtos(), 28));
        }
    }
    EXPECT_TRUE(port.errors.empty());

    const cdxcheck::Image image(dir / "zel_pc.cdx");
    const auto tags = image.directory();
    // The directory comes in name order, PC1 to PC4, matching the order of `expected`.
    ASSERT_EQ(tags.size(), 4u);
    const std::vector<std::vector<std::string>*> expected{&byRut, &byName, &byRutCode, &byTrimmedName};
    for (std::size_t t = 0; t < tags.size(); ++t) {
        SCOPED_TRACE(tags[t].name);
        const cdxcheck::Tree tree = image.tree(tags[t].header);
        // Every layout fault is reported, and the entries are checked anyway.
        for (const auto& fault : tree.faults) ADD_FAILURE() << fault;
        const auto& keys = *expected[t];
        ASSERT_EQ(tree.entries.size(), keys.size());
        // One slot more than there are keys, so it can be indexed by record number, which starts
        // at 1.
        std::vector<bool> seen(keys.size() + 1, false);
        for (std::size_t i = 0; i < tree.entries.size(); ++i) {
            const auto& e = tree.entries[i];
            ASSERT_TRUE(e.record >= 1 && e.record <= keys.size());
            EXPECT_FALSE(seen[e.record]);
            seen[e.record] = true;
            EXPECT_EQ(e.key, keys[e.record - 1]);
            if (i > 0) {
                const auto& p = tree.entries[i - 1];
                // Entries must rise strictly by key, and among equal keys by record number.
                ASSERT_TRUE(p.key < e.key || (p.key == e.key && p.record < e.record)) << i;
            }
        }
    }
    EXPECT_EQ(image.header(tags[2].header).keyExpression, "rut+codigo");
    EXPECT_EQ(image.header(tags[2].header).keyLength, 30);
    // pc4's stored length is 20+8=28, as the trimmed name and the date take at their widest.
    EXPECT_EQ(image.header(tags[3].header).keyLength, 28);

    // Seeking in a composed order finds the record by the leading part of its key.
    auto table = dbf::Table::open(file, {dbf::Share::Shared, true, true}, errors);
    table->setOrder("pc3");
    // The full 30-character key of record 1235 is sought; what comes back is compared field by
    // field.
    ASSERT_TRUE(table->seek(byRutCode[1234]));
    EXPECT_EQ(pad(table->getString("rut"), 15) + pad(table->getString("codigo"), 15), byRutCode[1234]);
}

TEST_F(ForeignTags, AKeyTheEngineCannotEvaluateGoesToTheErrorReport) {
    const auto file = personsWithTags({{"pc1", "rut"}, {"pc3", "rut"}});
    // The directory holds the name in capitals, so the lookup uses "PC3".
    rewriteExpression(dir / "zel_pc.cdx", "PC3", "iif(empty(codigo),rut,codigo)");
    dbf::WorkAreas areas(errors);
    port.choices = {rt::ErrorChoice::Default};
    // A writable open must keep every tag current; with one that cannot be evaluated, Default
    // leaves the name closed.
    EXPECT_EQ(areas.open("pc", file, {dbf::Share::Exclusive, false, true}), nullptr);
    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_EQ(port.errors[0].title, "Error DBFCDX/1003");
    EXPECT_NE(port.errors[0].text.find("PC3"), std::string::npos) << port.errors[0].text;
    EXPECT_NE(port.errors[0].text.find("iif(empty(codigo),rut,codigo)"), std::string::npos);
    EXPECT_FALSE(areas.isOpen("pc"));

    // Quit ends the run through the handler, not through the engine's own error.
    port.choices = {rt::ErrorChoice::Quit};
    // Quit reaches the caller as rt::QuitRequested thrown out of the handler.
    EXPECT_THROW(areas.open("pc", file, {dbf::Share::Shared, false, true}), rt::QuitRequested);

    // Read-only, nothing has to be kept current: the table opens.
    dbf::Table* reading = areas.open("pc", file, {dbf::Share::Shared, true, true});
    EXPECT_NE(reading, nullptr);
    // The two dialogs are the Default and Quit ones; opening read-only added none.
    EXPECT_EQ(port.errors.size(), 2u);
}

}  // namespace
