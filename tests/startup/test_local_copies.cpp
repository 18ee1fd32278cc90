/*
 * Checks the plan and pc copies that RUTAFILES writes from the company database. The tests cover
 * field counts and record lengths, how nulls and long texts fill fixed-width fields, the two tags
 * on empty copies, the rebuild from the database on each call, and that the Python dbf package
 * reads the persons copy. Each test makes a database with CompanyFixture, lists it through
 * openList, runs RUTAFILES and reads the tables in f.areas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "company_fixture.h"
#include "startup/company_opening.h"
#include "startup/local_copies.h"

namespace {

using testing_support::CompanyFixture;
using testing_support::execOn;

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// One byte for the deletion flag plus every field width; 183 for the chart means its widths sum to
// 182.
int recordLength(const dbf::Structure& s) {
    int length = 1;
    for (const auto& f : s) length += f.width;
    return length;
}

TEST(LocalCopies, StructuresHaveTheirFieldsAndRecordLengths) {
    EXPECT_EQ(dalvo::chartCopyStructure().size(), 22u);
    EXPECT_EQ(recordLength(dalvo::chartCopyStructure()), 183);
    EXPECT_EQ(dalvo::personsCopyStructure().size(), 29u);
    EXPECT_EQ(recordLength(dalvo::personsCopyStructure()), 528);
}

TEST(LocalCopies, NullsBecomeBlanksLongTextsAreCutUnfilledFieldsStayBlank) {
    CompanyFixture f;
    // false leaves the tables empty, so liveCount below counts only the inserted row.
    const auto db = f.makeCompany("DEMO.MDB", false);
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
    // Ten characters wide: "6011" plus six blanks.
    EXPECT_EQ(plan->getString("cuenta"), "6011      ");
    EXPECT_EQ(plan->getString("cuenta2"), std::string(10, ' '));
    EXPECT_EQ(plan->getString("nombre"), "Mercaderias manufacturadas y o");  // 34 characters keep 30
    EXPECT_EQ(plan->getString("bd"), " ");
    for (const char* unfilled : {"rei", "bg", "bg2", "pre", "numero", "origen"})
        EXPECT_EQ(trimRight(plan->getString(unfilled)), "") << unfilled;
    // All-blank raw bytes mean no value, not even zero, was written into total.
    EXPECT_EQ(trimRight(plan->getRaw(plan->fieldIndex("total"))), "");

    dbf::Table* pc = f.areas.get("pc");
    ASSERT_NE(pc, nullptr);
    pc->goTop();
    // A null rut becomes 15 blanks.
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
    // Lowercased and sorted so case and order of the reported tags do not matter.
    auto sorted = [](std::vector<std::string> v) {
        for (auto& s : v)
            for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(plan->tags()), (std::vector<std::string>{"plan1", "plan2"}));
    EXPECT_EQ(sorted(pc->tags()), (std::vector<std::string>{"pc1", "pc2"}));
}

TEST(LocalCopies, ChartFollowsTheAccountOrderAndReopeningRebuildsFromNothing) {
    CompanyFixture f;
    const auto db = f.makeCompany("DEMO.MDB", false);
    execOn(db, {"INSERT INTO zel_plan (cuenta, nombre) VALUES ('70', 'Ventas')",
                "INSERT INTO zel_plan (cuenta, nombre) VALUES ('10', 'Caja')",
                "INSERT INTO zel_plan (cuenta, nombre) VALUES ('4011', 'IGV')"});
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    execOn(db, {"DELETE FROM zel_plan WHERE cuenta = '4011'"});
    // The second call follows the deletion of 4011, so only 10 and 70 may remain.
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));

    dbf::Table* plan = f.areas.get("plan");
    ASSERT_NE(plan, nullptr);
    // With no tag active the walk is in record order, so 10 before 70 shows the records were
    // written sorted.
    plan->setOrder("");
    std::vector<std::string> accounts;
    for (plan->goTop(); !plan->eof(); plan->skip()) accounts.push_back(trimRight(plan->getString("cuenta")));
    EXPECT_EQ(accounts, (std::vector<std::string>{"10", "70"}));
    EXPECT_EQ(plan->recCount(), 2u);
}

TEST(LocalCopies, CopiesOpenWithTheirIndexInOtherXbaseReaders) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB", true);
    f.openList({{"Demo", f.dir.path().string(), "DEMO.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    // Read while the table is still open, before the areas close.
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
    // The text before the first space is the record count the script prints.
    EXPECT_EQ(out.substr(0, out.find(' ')), std::to_string(live));
    EXPECT_NE(out.find("rut,rs,nom1,nom2,ape1,ape2,tipo,dscto"), std::string::npos) << out;
}

}  // namespace
