// Behind the balance flag: the person balance in zel_pc and the settlement
// month of a document's lines in zel_vou. The postings never set the flag;
// these calls reach it directly.
#include <gtest/gtest.h>

#include "posting_support.h"
#include "registers/voucher_writer.h"
#include "support/context_fixture.h"

using dalvo::IV;
using posting_test::Cell;
using posting_test::CompanyDatabase;
using posting_test::numberOf;

namespace {

// Each test gets a fresh fixture and company database; SetUp fixes the posting month to 03 and the
// voucher date to 5 March 2016 before any line is written.
struct BalanceTest : ::testing::Test {
    testing_support::ContextFixture f;
    CompanyDatabase db{f.dir.path(), f.vars};

    void SetUp() override {
        f.vars.W_MMES = "03";
        f.vars.WCFECHA = rt::Date::fromYmd(2016, 3, 5);
    }

    // Builds a line from accountLine(debit) on account 4212, with the flag, currency, rate, person
    // and credit given; the document defaults to type 01, number F1.
    static dalvo::VoucherLine line(const std::string& flag, const std::string& currency, double rate,
                                   const std::string& rut, double debit, double credit, const std::string& doc = "01",
                                   const std::string& number = "F1") {
        dalvo::VoucherLine l = posting_test::accountLine(debit);
        l.rate = rate;
        l.account = "4212";
        l.credit = credit;
        l.currency = currency;
        l.balanceFlag = flag;
        l.number = number;
        l.docType = doc;
        l.rut = rut;
        return l;
    }

    // Reads the person's saldos and saldod; at(0) requires that person to have a row in zel_pc.
    std::pair<double, double> balances(const std::string& rut) {
        auto r = db.rows("SELECT saldos, saldod FROM zel_pc WHERE rut = '" + rut + "'");
        return {numberOf(r.at(0)["saldos"]), numberOf(r.at(0)["saldod"])};
    }
};

// The balance moves only for flag "S" or "SI" with a nonzero rate. Debit less credit, e.g. 100 −
// 30 = 70, goes to saldod for currency D and to saldos otherwise, not multiplied by the rate 3.25.
TEST_F(BalanceTest, PersonBalanceTakesDebitLessCreditUnconverted) {
    struct Case {
        std::string flag, currency;
        double rate, debit, credit;
        double saldos, saldod;
    };
    const std::vector<Case> cases = {
        {"S", "S", 3.25, 100, 30, 70, 0},
        {"S", "D", 3.25, 100, 30, 0, 70},
        {"SI", " ", 1, 0, 45.5, -45.5, 0},
        {" ", "S", 3.25, 100, 0, 0, 0},   // flag not set
        {"N", "D", 3.25, 100, 0, 0, 0},
        {"S", "S", 0, 100, 0, 0, 0},      // rate 0: nothing behind the flag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag + "/" + c.currency + "/" + std::to_string(c.rate));
        // Balances are reset before each case so every expectation describes one line only.
        db.exec("UPDATE zel_pc SET saldos = 0, saldod = 0");
        IV(f.ctx, "03", line(c.flag, c.currency, c.rate, "P0001", c.debit, c.credit));
        EXPECT_EQ(balances("P0001"), std::make_pair(c.saldos, c.saldod));
        // P0002 must stay at zero: only the person of the line is touched.
        EXPECT_EQ(balances("P0002"), std::make_pair(0.0, 0.0));
    }
}

// When the lines of a document come to zero, every line of it gets the
// highest posting month among them, also a line with exchange rate 0, which
// the sum leaves out.
TEST_F(BalanceTest, ABalancedDocumentIsSettledInItsLatestMonth) {
    // Seeds document F1 with 500 on month 09 at rate 0, and an unrelated document F2 on month 01.
    db.exec("INSERT INTO zel_vou (auser, mtv, cuenta, rut, doc, numero, debe, haber, tc, mesv) "
            "VALUES ('ANA', 'ANA00000001', '4212', 'P0001', '01', 'F1', 500, 0, 0, '09')");
    db.exec("INSERT INTO zel_vou (auser, mtv, cuenta, rut, doc, numero, debe, haber, tc, mesv) "
            "VALUES ('ANA', 'ANA00000002', '4212', 'P0001', '01', 'F2', 0, 0, 1, '01')");

    // After this credit, F1's lines at a nonzero rate sum to −118.1, so the document stays open.
    IV(f.ctx, "03", line("S", "S", 1, "P0001", 0, 118.1));
    for (auto& row : db.lines()) EXPECT_EQ(row["mesc"], Cell()) << "not balanced yet";

    // The posting month moves to 04 together with the month passed to IV.
    f.vars.W_MMES = "04";
    // With the next line, 100.05 + 18.05 brings the rated lines of F1 to zero; the 500 at rate 0
    // is left out of that sum.
    IV(f.ctx, "04", line("S", "S", 1, "P0001", 100.05, 0));
    IV(f.ctx, "04", line("S", "S", 1, "P0001", 18.05, 0));

    // All four F1 lines, the month-09 seed included, must carry mesc 04; F2 must carry none.
    for (auto& row : db.lines()) {
        SCOPED_TRACE(std::get<std::string>(row["mtv"]));
        const bool ofDocument = row["numero"] == Cell(std::string("F1"));
        EXPECT_EQ(row["mesc"], ofDocument ? Cell(std::string("04")) : Cell());
    }
}

TEST_F(BalanceTest, NoSettlementWithoutAPersonOrWhileTheDocumentIsOpen) {
    // A person of fifteen blanks counts as no person, so these two lines sum to zero yet are not
    // settled.
    const std::string blank(15, ' ');
    IV(f.ctx, "03", line("S", "S", 1, blank, 0, 50));
    IV(f.ctx, "03", line("S", "S", 1, blank, 50, 0));
    // F9 ends 0.01 short of zero (50 − 49.99), so it stays open.
    IV(f.ctx, "03", line("S", "S", 1, "P0002", 0, 50, "01", "F9"));
    IV(f.ctx, "03", line("S", "S", 1, "P0002", 49.99, 0, "01", "F9"));
    // F7 balances, but its lines have a blank flag, so nothing behind the flag runs.
    IV(f.ctx, "03", line(" ", "S", 1, "P0001", 0, 50, "01", "F7"));
    IV(f.ctx, "03", line(" ", "S", 1, "P0001", 50, 0, "01", "F7"));
    ASSERT_EQ(db.lines().size(), 6u);
    for (auto& row : db.lines()) EXPECT_EQ(row["mesc"], Cell());
    EXPECT_TRUE(f.port.errors.empty());
}

}  // namespace
