/*
 * Tests CSQL on an opened demo company. Text whose first six characters are SELECT in any case is
 * a query: its result is left in ODBF, and a failure ends the run through Quit with neither retry
 * nor default. Any other text runs with its failure trapped silently, and ODBF is left untouched.
 * Values given with the call bind to the ? markers in order.
 */
#include <gtest/gtest.h>

#include "company_fixture.h"
#include "core/csql.h"
#include "startup/company_opening.h"

namespace {

using testing_support::CompanyFixture;

// isQuery looks only at the first six characters, ignoring case and trimming nothing. So
// "SELECTED" counts, " SELECT 1" and "\tselect 1" don't, and shorter texts such as "SELEC" or ""
// never do.
TEST(Csql, ItsFirstSixCharactersTellAQuery) {
    struct Case {
        const char* text;
        bool query;
    } cases[] = {
        {"SELECT 1", true}, {"select 1", true}, {"SeLeCt*", true},  {"SELECT", true},
        {" SELECT 1", false}, {"SELEC", false}, {"", false},        {"UPDATE x", false},
        {"SELECTED", true},  {"\tselect 1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(dalvo::isQuery(c.text), c.query) << c.text;
}

struct OpenCompany : CompanyFixture {
    OpenCompany() {
        makeCompany("DEMO.MDB");
        openList({{"Demo", dir.path().string(), "DEMO.MDB"}});
        EXPECT_TRUE(dalvo::RUTAFILES(ctx));
    }
};

TEST(Csql, QueryLeavesItsResultOnTheFirstRowAndAnEmptyOneWithBofAndEof) {
    OpenCompany f;
    dalvo::CSQL(f.ctx, "select cuenta from zel_plan where cuenta = ? order by cuenta", {std::string("60")});
    ASSERT_FALSE(f.vars.ODBF->Eof());
    EXPECT_FALSE(f.vars.ODBF->Bof());
    // Only the first two characters are compared, so padding in the stored account doesn't matter.
    EXPECT_EQ(std::get<std::string>(f.vars.ODBF->field("cuenta")).substr(0, 2), "60");

    dalvo::CSQL(f.ctx, "SELECT cuenta FROM zel_plan WHERE cuenta = ?", {std::string("no such account")});
    // An empty result sits at both Bof and Eof, so callers can test either.
    EXPECT_TRUE(f.vars.ODBF->Eof());
    EXPECT_TRUE(f.vars.ODBF->Bof());
}

TEST(Csql, FailingUpdateIsSilentAndKeepsTheLastResult) {
    OpenCompany f;
    dalvo::CSQL(f.ctx, "SELECT count(*) as n FROM zel_plan");
    // before is the result object itself. The next three calls are non-queries by isQuery: an
    // update, a leading blank, and a text too short. Each fails, and none may replace ODBF or
    // raise an error or alert.
    const auto before = f.vars.ODBF;
    dalvo::CSQL(f.ctx, "UPDATE no_such_table SET x = ?", {1.0});
    dalvo::CSQL(f.ctx, " SELECT * FROM no_such_table");  // a blank first: not a query, trapped
    dalvo::CSQL(f.ctx, "sel");
    EXPECT_EQ(f.vars.ODBF, before);
    EXPECT_TRUE(f.port.errors.empty());
    EXPECT_TRUE(f.port.alerts.empty());
}

TEST(Csql, FailingQueryOffersOnlyQuit) {
    OpenCompany f;
    // The failing query reports one error offering neither retry nor default, then throws
    // QuitRequested.
    EXPECT_THROW(dalvo::CSQL(f.ctx, "SELECT * FROM no_such_table"), rt::QuitRequested);
    ASSERT_EQ(f.port.errors.size(), 1u);
    EXPECT_FALSE(f.port.errors[0].allowRetry);
    EXPECT_FALSE(f.port.errors[0].allowDefault);
}

TEST(Csql, ValuesArriveWholeAndNoneStayBoundForTheNextCall) {
    OpenCompany f;
    // Quotes, a semicolon and comment markers in a bound value must arrive as plain text. Reading
    // the name back unchanged, from a zel_pc still there, shows the value was bound whole and not
    // spliced into the statement.
    const std::string name = "D'Angelo; \"Hnos\" -- S.A.C.'); DROP TABLE zel_pc; --";
    dalvo::CSQL(f.ctx, "INSERT INTO zel_pc (rut,codigo,rs,nom1,nom2,ape1,ape2,tipo,pnj) VALUES (?,?,?,?,?,?,?,?,?)",
                {std::string("X1"), std::string("20100"), name, std::string(" "), std::string(" "),
                 std::string(" "), std::string(" "), std::string("P"), std::string("6")});
    // A statement without markers runs as written: nothing of the insert is left bound.
    dalvo::CSQL(f.ctx, "SELECT rs FROM zel_pc WHERE rut = 'X1'");
    ASSERT_FALSE(f.vars.ODBF->Eof());
    EXPECT_EQ(std::get<std::string>(f.vars.ODBF->field("rs")), name);
}

}  // namespace
