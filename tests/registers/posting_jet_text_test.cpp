// Posting into company databases whose columns declare no collation: Jet's
// text comparison (trailing blanks and letter case ignored) comes from the
// database link, and the line-key query and the totals updates still read an
// index.
#include <gtest/gtest.h>

#include "posting_support.h"
#include "registers/posting_line_key.h"
#include "registers/purchase_posting.h"
#include "support/context_fixture.h"

namespace {

using namespace posting_test;

Record purchaseOn(const std::string& expense, const std::string& igv, const std::string& otherTaxes,
                  const std::string& payable, double vou) {
    return {{"mesv", std::string("03")}, {"t", std::string("02")},       {"vou", vou},
            {"fecha", date(2016, 3, 5)}, {"doc", std::string("01")},     {"numero", std::string("F001-1")},
            {"codigo", std::string("PROV01")}, {"neto", 100.0},         {"igv", 18.0},
            {"neto7", 2.0},              {"moneda", std::string("S")},   {"tc", 1.0},
            {"ctagto", expense},         {"ctaimp", igv},                {"ctaotr", otherTaxes},
            {"ctatot", payable},         {"ruc", std::string("20100070970")}, {"rs", std::string("Andina")}};
}

class PostingIntoSchema : public ::testing::TestWithParam<demo::Schema> {
protected:
    testing_support::ContextFixture f;
    CompanyDatabase db{f.dir.path(), f.vars, true, ado::Route::Native, GetParam()};
    dbf::Table& table = posting_test::openWorkTable(f.ctx, dalvo::purchaseRegister());

    double sum(const std::string& sql) {
        const auto r = db.rows(sql);
        return r.empty() ? 0.0 : numberOf(r[0].begin()->second);
    }
};

// Chart rows as another program stored them: a full-length account without
// padding, an account in lower case, one padded with blanks, a parent in
// lower case. The work table pads every account to its width of ten and the
// register may type the case either way.
TEST_P(PostingIntoSchema, TotalsReachAccountsWhateverTheirPaddingAndCase) {
    db.exec("INSERT INTO zel_plan (cuenta, nombre) VALUES ('601101', 'Mercaderias'), ('ab11', 'Impuesto'), "
            "('AB', 'Parent'), ('CX01      ', 'Otros'), ('cx', 'Parent'), ('4212ZZ', 'Pagar'), ('42', 'Dup parent')");
    db.exec("DELETE FROM zel_plan WHERE cuenta = '42' AND nombre = 'Dup parent'");
    append(table, purchaseOn("601101", "AB11", "cx01", "4212zz", 1));
    append(table, purchaseOn("601101    ", "ab11", "CX01", "4212ZZ", 2));
    dalvo::postPurchases(f.ctx);

    ASSERT_EQ(db.lines().size(), 8u);
    struct Expect {
        const char* cuenta;  // as stored
        const char* column;
        double amount;
    };
    for (const auto& e : {Expect{"601101", "debe03", 200}, Expect{"60", "debe03", 200}, Expect{"ab11", "debe03", 36},
                          Expect{"AB", "debe03", 36}, Expect{"CX01      ", "debe03", 4}, Expect{"cx", "debe03", 4},
                          Expect{"4212ZZ", "haber03", 240}, Expect{"42", "haber03", 240}}) {
        EXPECT_DOUBLE_EQ(db.total(e.cuenta, e.column), e.amount) << e.cuenta;
    }
    // nothing else moved: the other accounts that begin alike keep 0
    EXPECT_DOUBLE_EQ(db.total("6011", "debe03"), 0);
    EXPECT_DOUBLE_EQ(sum("SELECT sum(debe03) FROM zel_plan"), 200 + 200 + 36 + 36 + 4 + 4);
    // the lines keep the accounts as the work table gave them
    EXPECT_EQ(textOf(db.lines()[1]["cuenta"]), "AB11      ");
    EXPECT_TRUE(f.port.errors.empty());
}

// The line key counts the lines of the entry user however the user is
// written.
TEST_P(PostingIntoSchema, LineKeyCountsTheEntryUserAsJetCompares) {
    db.exec("INSERT INTO zel_vou (auser, mtv) VALUES ('motor   ', 'MOTOR10000041'), ('OTHER', 'OTHER99999999')");
    append(table, purchaseOn("6011", "4011", "", "4212", 1));
    dalvo::postPurchases(f.ctx);
    const auto lines = db.rows("SELECT mtv FROM zel_vou WHERE auser = 'MOTOR' COLLATE BINARY ORDER BY id");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(textOf(lines[0].at("mtv")), "MOTOR10000042");
    EXPECT_EQ(textOf(lines[2].at("mtv")), "MOTOR10000044");
}

// The plan SQLite chooses for the statements as the link sends them.
std::string planOf(ado::Connection& connection, const std::string& statement, std::vector<ado::Value> values) {
    auto command = std::make_shared<ado::Command>();
    command->setActiveConnection(std::shared_ptr<ado::Connection>(&connection, [](ado::Connection*) {}));
    command->setCommandText("EXPLAIN QUERY PLAN " + statement);
    for (auto& v : values) command->appendParameter(std::move(v));
    auto plan = command->Execute();
    std::string details;
    for (; !plan->Eof(); plan->MoveNext()) details += std::get<std::string>(plan->field("detail")) + "\n";
    return details;
}

TEST_P(PostingIntoSchema, LineKeyQueryAndTotalsUpdatesReadAnIndex) {
    auto& connection = *f.vars.OCON;
    const std::string lineKey = planOf(connection, std::string(dalvo::kLineKeyQuery), {});
    EXPECT_NE(lineKey.find("USING INDEX zel_vou_linekey"), std::string::npos) << lineKey;
    EXPECT_EQ(lineKey.find("SCAN"), std::string::npos) << lineKey;
    const std::string totals = planOf(connection,
                                      "UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, debed03=debed03+?, "
                                      "haberd03=haberd03+? WHERE cuenta=?",
                                      {1.0, 0.0, 1.0, 0.0, std::string("601101    ")});
    EXPECT_NE(totals.find("USING INDEX zel_plan_cuenta (cuenta>? AND cuenta<?)"), std::string::npos) << totals;
    EXPECT_EQ(totals.find("SCAN"), std::string::npos) << totals;
}

// The line-key query reads one index entry, not the user's lines: with
// thousands of lines in the database the key still follows the highest.
TEST_P(PostingIntoSchema, LineKeyFollowsTheHighestOfManyLines) {
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
            "INSERT INTO zel_vou (auser, mtv) SELECT 'MOTOR', 'MOTOR' || (10000000 + i) FROM n");
    append(table, purchaseOn("6011", "4011", "", "4212", 1));
    dalvo::postPurchases(f.ctx);
    const auto last = db.rows("SELECT mtv FROM zel_vou ORDER BY id DESC LIMIT 1");
    EXPECT_EQ(textOf(last[0].at("mtv")), "MOTOR10020002");
}

INSTANTIATE_TEST_SUITE_P(Schemas, PostingIntoSchema, ::testing::Values(demo::Schema::Demo, demo::Schema::Plain),
                         [](const auto& info) { return info.param == demo::Schema::Demo ? "Demo" : "Plain"; });

}  // namespace
