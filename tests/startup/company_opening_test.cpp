/*
 * Tests RUTAFILES and connectionString. RUTAFILES reads the current record of the company list
 * open under emp, checks its file name and folder, and connects to the company database. It then
 * opens the plan and pc copies and sets NOMCIA and the company label. The cases cover padded
 * fields, letter case, a quote in the folder, and code page 437 names. They also cover refused
 * records and their alerts, a file that is no database, a failed reopening that keeps the earlier
 * company, and deleted list records.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "company_fixture.h"
#include "core/csql.h"
#include "startup/company_opening.h"
#include "platform/win/cp437.h"

namespace {

using testing_support::CompanyFixture;
using testing_support::CompanyRow;

// Alert texts are compared exactly, so they must match the opening's wording to the character.
const char* const kMissingPath = "LA RUTA NO EXISTE, NO ESTA AUTORIZADO A CREAR EMPRESAS";
const char* const kNotAccess = "Tiene que seleccionar una base de datos Acces";

// Records every label the opening asks for, in order, so tests can see how often the company was
// named and with what.
struct RecordingPanel : dalvo::CompanyNamePanel {
    std::vector<std::string> labels;
    void addCompanyNameLabel(const std::string& name) override { labels.push_back(name); }
};

// The path goes in single quotes unless it holds one. In that case it goes in double quotes, with
// each inner double quote doubled: a'b"c becomes "C:\a'b""c.MDB".
TEST(ConnectionString, PathInSingleQuotesOrInDoubleQuotesWhenItHoldsOne) {
    EXPECT_EQ(dalvo::connectionString("C:\\DATA\\EMP.MDB"),
              "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='C:\\DATA\\EMP.MDB'");
    EXPECT_EQ(dalvo::connectionString("C:\\O'Brien\\EMP.MDB"),
              "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source=\"C:\\O'Brien\\EMP.MDB\"");
    EXPECT_EQ(dalvo::connectionString("C:\\a'b\"c.MDB"),
              "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source=\"C:\\a'b\"\"c.MDB\"");
}

TEST(CompanyOpening, OpensTheCompanyFillsTheCopiesAndNamesIt) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB");
    // All three fields carry blanks, so this passes only if the name, folder and file are trimmed
    // before use.
    f.openList({{"  Comercial Andina SAC  ", "  " + f.dir.path().string(), "DEMO.MDB   "}});
    RecordingPanel panel;
    EXPECT_TRUE(dalvo::RUTAFILES(f.ctx, &panel));
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_EQ(f.vars.NOMCIA, "Comercial Andina SAC");
    EXPECT_EQ(f.vars.MRUTA, "\\tmp\\work");
    EXPECT_EQ(panel.labels, std::vector<std::string>{"Comercial Andina SAC"});
    ASSERT_NE(f.vars.OCON, nullptr);
    EXPECT_TRUE(f.vars.OCON->isOpen());
    dbf::Table* plan = f.areas.get("plan");
    dbf::Table* pc = f.areas.get("pc");
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(pc, nullptr);
    EXPECT_GT(plan->liveCount(), 0u);
    EXPECT_GT(pc->liveCount(), 0u);
    EXPECT_EQ(plan->order(), "PLAN1");  // tag names are kept upper-cased
    EXPECT_EQ(pc->order(), "PC1");
}

TEST(CompanyOpening, LowerCaseMdbThatExistsOpens) {
    CompanyFixture f;
    f.makeCompany("demo.mdb");
    f.openList({{"Minera", f.dir.path().string(), "demo.mdb"}});
    EXPECT_TRUE(dalvo::RUTAFILES(f.ctx));
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_EQ(f.vars.NOMCIA, "Minera");
}

TEST(CompanyOpening, RefusedRecordsShowTheirMessageAndConnectNothing) {
    struct Case {
        const char* datos;
        const char* message;
    } cases[] = {
        {"EMPRESA.accdb", kNotAccess}, {"", kNotAccess},          {"MDB", kNotAccess},
        {"MISSING.MDB", kMissingPath}, {"missing.mdb", kMissingPath}, {"DEMO.MDB.bak", kNotAccess},
    };
    for (const auto& c : cases) {
        CompanyFixture f;
        f.openList({{"Empresa", f.dir.path().string(), c.datos}});
        EXPECT_FALSE(dalvo::RUTAFILES(f.ctx)) << c.datos;
        ASSERT_EQ(f.port.alerts.size(), 1u) << c.datos;
        EXPECT_EQ(f.port.alerts[0].text, c.message) << c.datos;
        EXPECT_EQ(f.port.alerts[0].title, "Alert");
        // A refused record connects nothing, leaves NOMCIA at its blank, and opens neither copy.
        EXPECT_EQ(f.vars.OCON, nullptr);
        EXPECT_EQ(f.vars.NOMCIA, " ");
        EXPECT_FALSE(f.areas.isOpen("plan"));
        EXPECT_FALSE(f.areas.isOpen("pc"));
    }
}

TEST(CompanyOpening, FolderWithASingleQuoteOpens) {
    CompanyFixture f;
    // A single quote in the folder makes the Data Source go in double quotes. The ampersand rides
    // along in the path.
    const auto folder = f.dir / "O'Brien & Co";
    std::filesystem::create_directories(folder);
    demo::createCompanyDatabase(folder / "EMP.MDB", true);
    f.openList({{"O'Brien", folder.string(), "EMP.MDB"}});
    EXPECT_TRUE(dalvo::RUTAFILES(f.ctx));
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_EQ(f.vars.NOMCIA, "O'Brien");
}

// The company list is a table, its texts in code page 437 as the accounting
// system writes them; the folder it names is found under the name the file
// system gives it, whatever the letter case of its ñ.
TEST(CompanyOpening, AFolderNamedWithAnEnyeInTheListsCodePageOpens) {
    struct Case {
        const char* onDisk;
        const char* inList;
    };
    for (const Case c : {Case{"Compañía Ñandú", "Compañía Ñandú"}, Case{"compañía ñandú", "Compañía Ñandú"},
                         Case{"COMPAÑíA ÑANDú", "compañía ñandú"}}) {
        SCOPED_TRACE(c.inList);
        CompanyFixture f;
        const auto folder = f.dir / c.onDisk;
        std::filesystem::create_directories(folder);
        demo::createCompanyDatabase(folder / "DEMO.MDB", true);
        // The list holds the path as code page 437 bytes. The round-trip check makes sure each
        // character has a 437 code before the test relies on it.
        const std::string listed = win::utf8ToCp437((f.dir / c.inList).string());
        ASSERT_EQ(win::cp437ToUtf8(listed), (f.dir / c.inList).string()) << "the list can hold the name";
        f.openList({{win::utf8ToCp437("Compañía Ñandú S.A."), listed, "DEMO.MDB"}});
        RecordingPanel panel;
        EXPECT_TRUE(dalvo::RUTAFILES(f.ctx, &panel));
        EXPECT_TRUE(f.port.alerts.empty()) << f.port.alerts.front().text;
        EXPECT_TRUE(f.port.errors.empty());
        ASSERT_NE(f.vars.OCON, nullptr);
        EXPECT_TRUE(f.vars.OCON->isOpen());
        // NOMCIA keeps the list's 437 bytes as they are, not converted to UTF-8.
        EXPECT_EQ(f.vars.NOMCIA, win::utf8ToCp437("Compañía Ñandú S.A."));
        ASSERT_NE(f.areas.get("pc"), nullptr);
        EXPECT_GT(f.areas.get("pc")->recCount(), 0u);
    }
}

TEST(CompanyOpening, FileThatIsNoDatabaseEndsTheRunThroughQuit) {
    CompanyFixture f;
    std::ofstream(f.dir / "JUNK.MDB") << "this is not a database at all";
    f.openList({{"Junk", f.dir.path().string(), "JUNK.MDB"}});
    EXPECT_THROW(dalvo::RUTAFILES(f.ctx), rt::QuitRequested);
    ASSERT_EQ(f.port.errors.size(), 1u);
    // The error offers neither retry nor default, and an error.log is left in the working folder.
    EXPECT_FALSE(f.port.errors[0].allowRetry);
    EXPECT_FALSE(f.port.errors[0].allowDefault);
    EXPECT_TRUE(std::filesystem::exists(f.dir / "error.log"));
}

TEST(CompanyOpening, FailedOpeningAfterASuccessfulOneKeepsThePreviousCompany) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB");
    // The second record points at a file that doesn't exist, so a second opening must fail at the
    // path check.
    f.openList({{"Primera", f.dir.path().string(), "DEMO.MDB"}, {"Segunda", f.dir.path().string(), "GONE.MDB"}});
    RecordingPanel panel;
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx, &panel));
    const auto connection = f.vars.OCON;
    const auto command = f.vars.OCOMANDO;

    // skip moves emp onto the second record, which the next RUTAFILES reads.
    f.areas.get("emp")->skip();
    EXPECT_FALSE(dalvo::RUTAFILES(f.ctx, &panel));
    EXPECT_EQ(f.port.alerts.back().text, kMissingPath);
    EXPECT_EQ(f.vars.NOMCIA, "Primera");
    // The same shared objects, so the earlier connection and command were neither replaced nor
    // reset by the failure.
    EXPECT_EQ(f.vars.OCON, connection);
    EXPECT_EQ(f.vars.OCOMANDO, command);
    EXPECT_EQ(panel.labels, std::vector<std::string>{"Primera"});
    EXPECT_FALSE(f.areas.isOpen("plan"));
    EXPECT_FALSE(f.areas.isOpen("pc"));
    // The copies are empty on disk, and the previous company still takes statements.
    dbf::Table* plan = f.areas.open("check", f.dir / "zel_plan.dbf", {dbf::Share::Shared, true, false});
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->recCount(), 0u);
    f.areas.close("check");
    dalvo::CSQL(f.ctx, "SELECT count(*) as n FROM zel_plan");
    EXPECT_FALSE(f.vars.ODBF->Eof());
}

TEST(CompanyOpening, ListWithDeletedFirstRecordsOpensTheFirstLiveOne) {
    CompanyFixture f;
    f.makeCompany("DEMO.MDB");
    f.openList({{"Borrada 1", f.dir.path().string(), "GONE.MDB", true},
                {"Borrada 2", f.dir.path().string(), "GONE.MDB", true},
                {"Viva", f.dir.path().string(), "DEMO.MDB"}});
    // With the first two records deleted, the opening lands on "Viva" after goTop.
    f.areas.get("emp")->goTop();
    EXPECT_TRUE(dalvo::RUTAFILES(f.ctx));
    EXPECT_EQ(f.vars.NOMCIA, "Viva");
}

// With every record deleted, the opening meets a blank record. Its empty file name fails the name
// check, so the alert is kNotAccess, not kMissingPath.
TEST(CompanyOpening, ListWithNoLiveRecordIsABlankRecordRefusedByItsFileName) {
    CompanyFixture f;
    f.openList({{"Borrada", f.dir.path().string(), "DEMO.MDB", true}});
    f.areas.get("emp")->goTop();
    EXPECT_FALSE(dalvo::RUTAFILES(f.ctx));
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, kNotAccess);
}

}  // namespace
