/*
 * Checks the local xBase copies that RUTAFILES writes from the company database: the chart under
 * alias plan (zel_plan) and the persons under alias pc (zel_pc). The tests cover their layouts,
 * how nulls and long texts fill fixed-width fields, their two index tags, and that each call
 * rebuilds them from the database. Every test builds a CompanyFixture, creates a company database,
 * lists it with openList, then runs RUTAFILES and inspects the tables left in f.areas. Other tests
 * make file operations fail or damage the copies on disk, and expect the next RUTAFILES to leave
 * whole tables that Python can read and no ~ files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <tuple>
#include <string>

#include "company_fixture.h"
#include "startup/company_opening.h"
#include "support/failing_operation.h"
#include "support/python_dbf.h"
#include "startup/local_copies.h"

namespace {

using testing_support::CompanyFixture;
using testing_support::execOn;

// Strips trailing blanks only, so a blank-padded field compares with plain text and an all-blank
// field gives "".
std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Starts at 1 for the byte each xBase record keeps for its deletion flag, then adds every field
// width; so the chart's fields must sum to 182 for a length of 183.
int recordLength(const dbf::Structure& s) {
    int length = 1;
    for (const auto& f : s) length += f.width;
    return length;
}

// Pins the field count and record length of both copy layouts, so any change to a structure shows
// here.
TEST(LocalCopies, StructuresHaveTheirFieldsAndRecordLengths) {
    EXPECT_EQ(dalvo::chartCopyStructure().size(), 22u);
    EXPECT_EQ(recordLength(dalvo::chartCopyStructure()), 183);
    EXPECT_EQ(dalvo::personsCopyStructure().size(), 29u);
    EXPECT_EQ(recordLength(dalvo::personsCopyStructure()), 528);
}

// One chart row with null cuenta2 and bd and a 34-character nombre, and one person with a null
// rut, go through RUTAFILES. The copies must hold blanks for the nulls, keep 30 characters of
// nombre, and leave blank every column the insert did not set.
TEST(LocalCopies, NullsBecomeBlanksLongTextsAreCutUnfilledFieldsStayBlank) {
    CompanyFixture f;
    // false gives tables that start empty, so the inserted rows are the only ones, as liveCount of
    // 1 below shows.
    const auto db = f.makeCompany("DEMO.MDB", false);
    // The value lists bind to the ? markers of the statements in order: two values for the chart
    // row, one for the person's rs.
    execOn(db,
           {"INSERT INTO zel_plan (cuenta, cuenta2, nombre, bd) VALUES (?, NULL, ?, NULL)",
            "INSERT INTO zel_pc (rut, rs) VALUES (NULL, ?)"},
           {{std::string("6011"), std::string("Mercaderias manufacturadas y otras")},
            {std::string("O'Higgins y Cia")}});
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));

    dbf::Table* plan = f.areas.get("plan");
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->liveCount(), 1u);
    plan->goTop();
    // cuenta is 10 wide, so "6011" is padded with six blanks.
    EXPECT_EQ(plan->getString("cuenta"), "6011      ");
    EXPECT_EQ(plan->getString("cuenta2"), std::string(10, ' '));
    EXPECT_EQ(plan->getString("nombre"), "Mercaderias manufacturadas y o");  // 34 characters keep 30
    // A null in the one-character bd field becomes a single blank.
    EXPECT_EQ(plan->getString("bd"), " ");
    for (const char* unfilled : {"rei", "bg", "bg2", "pre", "numero", "origen"})
        EXPECT_EQ(trimRight(plan->getString(unfilled)), "") << unfilled;
    // The numeric total is checked through its raw bytes: all blanks means nothing, not even a
    // zero, was written into it.
    EXPECT_EQ(trimRight(plan->getRaw(plan->fieldIndex("total"))), "");

    dbf::Table* pc = f.areas.get("pc");
    ASSERT_NE(pc, nullptr);
    pc->goTop();
    // A null rut fills the whole 15-character field with blanks.
    EXPECT_EQ(pc->getString("rut"), std::string(15, ' '));
    EXPECT_EQ(trimRight(pc->getString("rs")), "O'Higgins y Cia");
    for (const char* unfilled : {"dscto", "dcred", "bcotp", "bcomoneda", "bctacte", "bbco", "conta2"})
        EXPECT_EQ(trimRight(pc->getString(unfilled)), "") << unfilled;
    EXPECT_EQ(trimRight(pc->getRaw(pc->fieldIndex("saldod"))), "");
}

TEST(LocalCopies, EmptyTablesGiveEmptyCopiesWithTheirTwoTags) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB", false);
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    dbf::Table* plan = f.areas.get("plan");
    dbf::Table* pc = f.areas.get("pc");
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(plan->recCount(), 0u);
    EXPECT_EQ(pc->recCount(), 0u);
    // Tag names are lowercased and sorted so the check holds whatever case and order tags()
    // reports; the active order reads back upper-case elsewhere, as PLAN1.
    auto sorted = [](std::vector<std::string> v) {
        for (auto& s : v)
            for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(plan->tags()), (std::vector<std::string>{"plan1", "plan2"}));
    EXPECT_EQ(sorted(pc->tags()), (std::vector<std::string>{"pc1", "pc2"}));
}

// Account 4011 is deleted in the database between two RUTAFILES calls, and the copy must then hold
// only 10 and 70. This means it is made again from the database and not kept from the first call.
TEST(LocalCopies, ChartFollowsTheAccountOrderAndReopeningRebuildsFromNothing) {
    CompanyFixture f;
    const auto db = f.makeCompany("DEMO.MDB", false);
    execOn(db, {"INSERT INTO zel_plan (cuenta, nombre) VALUES ('70', 'Ventas')",
                "INSERT INTO zel_plan (cuenta, nombre) VALUES ('10', 'Caja')",
                "INSERT INTO zel_plan (cuenta, nombre) VALUES ('4011', 'IGV')"});
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    execOn(db, {"DELETE FROM zel_plan WHERE cuenta = '4011'"});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));

    dbf::Table* plan = f.areas.get("plan");
    ASSERT_NE(plan, nullptr);
    // An empty order drops the active tag, so the walk follows record numbers; 10 before 70 then
    // shows the records were written in account order, though 70 was inserted first.
    plan->setOrder("");
    std::vector<std::string> accounts;
    for (plan->goTop(); !plan->eof(); plan->skip()) accounts.push_back(trimRight(plan->getString("cuenta")));
    EXPECT_EQ(accounts, (std::vector<std::string>{"10", "70"}));
    EXPECT_EQ(plan->recCount(), 2u);
}

// An index made beforehand with a third tag pc3 on rut+codigo must pass through RUTAFILES with no
// report and hold every record written.
TEST(LocalCopies, ALeftoverIndexWithAThirdTagOfAnotherProgramIsKeptCurrent) {
    CompanyFixture f;
    // true gives the sample data, so the table holds more than the two rows inserted here.
    const auto db = f.makeCompany("DEMO.MDB", true);
    execOn(db, {"INSERT INTO zel_pc (rut, codigo, rs) VALUES ('99999999998', 'Z9', 'zeta')",
                "INSERT INTO zel_pc (rut, codigo, rs) VALUES ('99999999999', 'A1', 'alfa')"});
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    // The index another xBase program left beside the persons copy: the
    // copy's two tags and a third one on rut+codigo.
    {
        // Made after openList and before RUTAFILES, so the index is already on disk when the copy
        // is written; the block's end closes the table first.
        dbf::createTable(f.dir / "zel_pc.dbf", dalvo::personsCopyStructure());
        auto table = dbf::Table::open(f.dir / "zel_pc.dbf", {dbf::Share::Exclusive, false, true}, f.errors);
        table->createTag("pc1", "rut");
        table->createTag("pc2", "upper(rs)");
        table->createTag("pc3", "rut+codigo");
    }
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    EXPECT_TRUE(f.port.errors.empty());

    dbf::Table* pc = f.areas.get("pc");
    ASSERT_NE(pc, nullptr);
    ASSERT_GT(pc->recCount(), 2u);
    // Walking pc3 checks that each key is no smaller than the one before and that the walk meets
    // every record once.
    pc->setOrder("pc3");
    std::string previous;
    std::uint32_t seen = 0;
    for (pc->goTop(); !pc->eof(); pc->skip(), ++seen) {
        const std::string key = pc->getString("rut") + pc->getString("codigo");
        EXPECT_LE(previous, key);
        previous = key;
    }
    EXPECT_EQ(seen, pc->recCount());
    // The key is the rut blank-padded to its 15 characters, then the code.
    ASSERT_TRUE(pc->seek("99999999998    Z9"));
    EXPECT_EQ(trimRight(pc->getString("rs")), "zeta");
    // The next key is the rut ending in 9 with code A1, so rut, not codigo, decides the order of
    // the two.
    pc->skip();
    EXPECT_EQ(trimRight(pc->getString("codigo")), "A1");
    EXPECT_EQ(trimRight(pc->getString("rs")), "alfa");
}

// After the areas close, the Python dbf package opens zel_pc.dbf in a child process; its record
// count must equal the live count, and its field names must contain the first eight of the layout
// in order.
TEST(LocalCopies, CopiesOpenWithTheirIndexInOtherXbaseReaders) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB", true);
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    // Read before the areas close, since it needs the open table.
    const auto live = f.areas.get("pc")->liveCount();
    f.areas.close("plan");
    f.areas.close("pc");
    std::string out;
    const std::string script =
        "import dbf,sys; t=dbf.Table(sys.argv[1]); t.open(); print(len(t), ','.join(t.field_names))";
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) + " -c \"" + script +
                                              "\" " + (f.dir / "zel_pc.dbf").string(),
                                          &out),
              0)
        << out;
    // The script prints the count, a space, then the names, so the text before the first space is
    // the count.
    EXPECT_EQ(out.substr(0, out.find(' ')), std::to_string(live));
    EXPECT_NE(out.find("rut,rs,nom1,nom2,ape1,ape2,tipo,dscto"), std::string::npos) << out;
}

// For each n the nth file operation of RUTAFILES fails, or in the third pass every one from the
// nth on, and a reached fault must bring a report titled DBFCDX. n rises until a run is not
// reached, and that run must leave both copies with records and two tags. Every dbf left by any
// run is kept and must open in Python at the end.
TEST(LocalCopies, AFailingFileOperationEndsInTheErrorReportAndLeavesReadableTables) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB", true);
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    const auto kept = f.dir / "kept";
    std::vector<std::filesystem::path> left;
    // Declared outside the loops so the check after each pass sees the n the loop stopped at.
    std::uint64_t n = 1;
    // Answered Default or Quit; one failing operation, or (as on a full disk)
    // every operation from the Nth on.
    struct Pass {
        rt::ErrorChoice answer;
        bool persistent;
    };
    // Default and Quit with a single fault, then Default with a fault that persists.
    for (const Pass pass : {Pass{rt::ErrorChoice::Default, false}, Pass{rt::ErrorChoice::Quit, false},
                            Pass{rt::ErrorChoice::Default, true}}) {
        const rt::ErrorChoice answer = pass.answer;
        // The loop breaks at the first n the fault no longer reaches; 2000 bounds it.
        for (n = 1; n < 2000; ++n) {
            SCOPED_TRACE("failing operation " + std::to_string(n));
            // Each run starts from no copies at all.
            f.areas.close("plan");
            f.areas.close("pc");
            for (const char* file : {"zel_plan.dbf", "zel_plan.cdx", "zel_pc.dbf", "zel_pc.cdx"})
                std::filesystem::remove(f.dir / file);
            f.port.errors.clear();
            f.port.choices.assign(20, answer);

            // The areas are also closed inside the lambda, so the writes made while closing are
            // among the operations that can fail.
            const bool hit = testing_support::runWithFailingOperation(n, pass.persistent, [&] {
                dalvo::RUTAFILES(f.ctx);
                f.areas.close("plan");
                f.areas.close("pc");
            });
            // Closed again outside, so the copying below and the next run start from closed tables
            // wherever the lambda stopped.
            f.areas.close("plan");
            f.areas.close("pc");

            if (hit) {
                EXPECT_FALSE(f.port.errors.empty()) << "a failed operation went unreported";
            }
            // Each dbf present after a run is copied under a numbered name, so every one can be
            // read at the end.
            for (const char* file : {"zel_plan.dbf", "zel_pc.dbf"}) {
                if (!std::filesystem::exists(f.dir / file)) continue;
                const auto copy = kept / (std::to_string(left.size()) + "-" + file);
                std::filesystem::create_directories(kept);
                std::filesystem::copy_file(f.dir / file, copy);
                left.push_back(copy);
            }
            // A run the fault did not reach ends the pass, with its copies checked below.
            if (!hit) break;
            EXPECT_NE(f.port.errors.front().title.find("DBFCDX"), std::string::npos) << f.port.errors.front().text;
        }
        // The loop ended on a run the fault did not reach, and that run made both copies whole.
        EXPECT_GT(n, 10u);
        EXPECT_TRUE(f.port.errors.empty());
        // Two tags on reopening show the index was made whole as well.
        auto plan = dbf::Table::open(f.dir / "zel_plan.dbf", {dbf::Share::Shared, true, true}, f.errors);
        EXPECT_GT(plan->recCount(), 0u);
        EXPECT_EQ(plan->tags().size(), 2u);
    }
    // An empty result means no kept copy failed to read.
    EXPECT_EQ(testing_support::unreadableByPythonDbf(left), "");
}

// Ways a local copy is found damaged at start: a run killed while it wrote
// the file, or a disk that filled up under it.
struct Damage {
    const char* name;
    const char* file;
    void (*apply)(const std::filesystem::path&);
};

// Makes gtest print a Damage as its name in failure messages.
void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

void truncateTo1000(const std::filesystem::path& file) { std::filesystem::resize_file(file, 1000); }
void emptied(const std::filesystem::path& file) { std::filesystem::resize_file(file, 0); }
// Rewrites every byte with a value taken from its position, keeping the file size.
void overwrittenWithGarbage(const std::filesystem::path& file) {
    const auto size = std::filesystem::file_size(file);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (std::uintmax_t i = 0; i < size; ++i) out.put(static_cast<char>(0xA5 ^ (i * 7)));
}
// The second half of the file lost: headers whole, pages gone.
void halved(const std::filesystem::path& file) {
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

class DamagedCopy : public ::testing::TestWithParam<Damage> {};

// After a clean first run the copies are closed, one file is damaged, and the next RUTAFILES must
// rebuild both without any report. They must have the same record counts, two tags, the first tag
// active, every record reachable through it, Python able to read them, and no ~ files left.
TEST_P(DamagedCopy, IsMadeAgainFromTheCompanyDatabaseWithoutAReport) {
    const Damage damage = GetParam();
    CompanyFixture f;
    f.makeCompany("DEMO.MDB", true);
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    // Counts from the clean run, which the rebuilt copies must match.
    const std::uint32_t plans = f.areas.get("plan")->recCount();
    const std::uint32_t persons = f.areas.get("pc")->recCount();
    ASSERT_GT(plans, 2u);
    ASSERT_GT(persons, 2u);
    f.areas.close("plan");
    f.areas.close("pc");

    damage.apply(f.dir / damage.file);
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));  // the next start
    EXPECT_TRUE(f.port.errors.empty()) << f.port.errors.front().text;

    for (const auto& [alias, count, first] :
         {std::tuple{"plan", plans, "PLAN1"}, std::tuple{"pc", persons, "PC1"}}) {
        dbf::Table* copy = f.areas.get(alias);
        ASSERT_NE(copy, nullptr) << alias;
        EXPECT_EQ(copy->recCount(), count) << alias;
        EXPECT_EQ(copy->tags().size(), 2u) << alias;
        // The first tag, PLAN1 or PC1, is the active order after opening.
        EXPECT_EQ(copy->order(), first) << alias;
        // Every record reached through the index: the tag is whole.
        std::uint32_t seen = 0;
        // Counting through the active tag: a tag that lost keys would stop short of recCount.
        for (copy->goTop(); !copy->eof(); copy->skip()) ++seen;
        EXPECT_EQ(seen, count) << alias;
    }
    f.areas.close("plan");
    f.areas.close("pc");
    EXPECT_EQ(testing_support::unreadableByPythonDbf({f.dir / "zel_plan.dbf", f.dir / "zel_pc.dbf"}), "");
    // Nothing is left beside the copies.
    for (const char* leftover : {"~zel_plan.dbf", "~zel_plan.cdx", "~zel_pc.dbf", "~zel_pc.cdx"})
        EXPECT_FALSE(std::filesystem::exists(f.dir / leftover)) << leftover;
}

// Four damages to the persons index, one to the chart index and three to the tables; each case's
// name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    LocalCopies, DamagedCopy,
    ::testing::Values(Damage{"PersonsIndexCutTo1000Bytes", "zel_pc.cdx", truncateTo1000},
                      Damage{"PersonsIndexEmpty", "zel_pc.cdx", emptied},
                      Damage{"PersonsIndexGarbage", "zel_pc.cdx", overwrittenWithGarbage},
                      Damage{"PersonsIndexHalved", "zel_pc.cdx", halved},
                      Damage{"ChartIndexCutTo1000Bytes", "zel_plan.cdx", truncateTo1000},
                      Damage{"PersonsTableHalved", "zel_pc.dbf", halved},
                      Damage{"PersonsTableGarbage", "zel_pc.dbf", overwrittenWithGarbage},
                      Damage{"ChartTableEmpty", "zel_plan.dbf", emptied}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Three ~ files of 700 filler bytes lie where a killed run's work files would be; RUTAFILES must
// ignore them, report nothing, build pc whole and remove them.
TEST(LocalCopies, WhatARunKilledWhileMakingACopyLeftBesideItIsIgnoredAndRemoved) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB", true);
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    for (const char* leftover : {"~zel_pc.dbf", "~zel_pc.cdx", "~zel_plan.cdx"}) {
        std::ofstream out(f.dir / leftover, std::ios::binary);
        out << std::string(700, '\x7f');
    }
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    EXPECT_TRUE(f.port.errors.empty()) << f.port.errors.front().text;
    ASSERT_NE(f.areas.get("pc"), nullptr);
    EXPECT_GT(f.areas.get("pc")->recCount(), 2u);
    EXPECT_EQ(f.areas.get("pc")->tags().size(), 2u);
    for (const char* leftover : {"~zel_pc.dbf", "~zel_pc.cdx", "~zel_plan.cdx"})
        EXPECT_FALSE(std::filesystem::exists(f.dir / leftover)) << leftover;
}

// Each run has every file operation fail from the nth on, starting from whatever the run before it
// left. A following RUTAFILES with no fault must open both copies whole with no report.
TEST(LocalCopies, WhateverAFullDiskLeftTheNextStartMakesWholeWithoutAReport) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB", true);
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    const std::uint32_t persons = f.areas.get("pc")->recCount();
    std::uint64_t n = 1;
    for (; n < 2000; ++n) {
        SCOPED_TRACE("disk full from operation " + std::to_string(n));
        f.areas.close("plan");
        f.areas.close("pc");
        f.port.errors.clear();
        // Forty Default answers queued for the reports the failing run raises.
        f.port.choices.assign(40, rt::ErrorChoice::Default);
        // Unlike the test above, each run starts from what the last one left.
        const bool hit = testing_support::runWithFailingOperation(n, true, [&] { dalvo::RUTAFILES(f.ctx); });
        f.areas.close("plan");
        f.areas.close("pc");
        // Reports from the failing run are dropped so the check after the clean run sees only its
        // own.
        f.port.errors.clear();

        ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));  // room again
        EXPECT_TRUE(f.port.errors.empty()) << f.port.errors.front().text;
        ASSERT_NE(f.areas.get("pc"), nullptr);
        EXPECT_EQ(f.areas.get("pc")->recCount(), persons);
        EXPECT_EQ(f.areas.get("pc")->tags().size(), 2u);
        ASSERT_NE(f.areas.get("plan"), nullptr);
        EXPECT_EQ(f.areas.get("plan")->tags().size(), 2u);
        if (!hit) break;
    }
    // The fault must have reached more than ten operations before a run got past it.
    EXPECT_GT(n, 10u);
}

}  // namespace
