// The voucher writer: the line's 47 columns, the defaults and cuts, the
// account totals of the posting month, and a line the database refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>

#include "posting_support.h"
#include "registers/voucher_writer.h"
#include "support/context_fixture.h"
#include "support/param_name.h"

using dalvo::IV;
using dalvo::VoucherLine;
using posting_test::Cell;
using posting_test::CompanyDatabase;
using posting_test::date;
using posting_test::expectColumns;
using posting_test::numberOf;
using posting_test::textOf;

namespace {

// A line with every field given, each distinct, as a posting hands it over.
VoucherLine everyField() {
    // Every field gets a distinct value so each column can be traced to its source. The account,
    // number and rut carry trailing blanks to show they are kept, the description has 75
    // characters to show the cut to 60, and the rate has nine decimals to show rounding.
    VoucherLine l;
    l.voucher = 15;
    l.origin = "0234";
    l.rate = 3.123456789;
    l.account = "6011      ";
    l.debit = 100;
    l.credit = 0;
    l.currency = "S";
    l.balanceFlag = " ";
    l.ecar = "E";
    l.number = "F001-123  ";
    l.docType = "01";
    l.docDate = date(2016, 3, 4);
    l.dueDate = date(2016, 4, 4);
    // In order: the eight net amounts neto to neto8, then igv.
    l.amounts = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 18.0};
    l.igvMark = "C";
    l.rut = "20100070970    ";
    l.description = std::string(75, 'g');
    l.costCentre = "CC01";
    l.budget = "P1";
    l.fe = "F";
    l.refDocType = "01";
    l.refNumber = "R-9";
    l.refDate = date(2016, 2, 1);
    l.refAmount = 11;
    l.refIgv = 2;
    l.secondRefDocType = "03";
    l.rCodDes = "cd";
    l.rNumDes = "nd";
    l.rCodTasa = "ct";
    l.rIndRet = "ir";
    l.paymentMeans = "009";
    l.secondNumber = "S-77";
    l.secondDate = date(2016, 5, 6);
    return l;
}

// SetUp fixes the posting month 03 and the voucher date 5 March 2016, which every line takes as
// its fecha.
struct VoucherWriterTest : ::testing::Test {
    testing_support::ContextFixture f;
    CompanyDatabase db{f.dir.path(), f.vars};

    void SetUp() override {
        f.vars.W_MMES = "03";
        f.vars.WCFECHA = date(2016, 3, 5);
    }
};

// Expected: fecha comes from the fixture's voucher date, not the document date; dates are
// dd/mm/yyyy text; tc is rounded to seven decimals; glosa is cut to 60; serie is a blank since no
// type of goods is set; mesc stays null.
TEST_F(VoucherWriterTest, WritesTheFortySevenColumnsInTheirForms) {
    IV(f.ctx, "03", everyField());

    auto lines = db.lines();
    ASSERT_EQ(lines.size(), 1u);
    auto row = lines[0];
    const std::map<std::string, Cell> expected = {
        {"auser", std::string("MOTOR")},     {"moneda", std::string("S")},
        {"t", std::string("02")},            {"mtv", std::string("MOTOR10000000")},
        {"vou", 15.0},                       {"cuenta", std::string("6011      ")},
        {"debe", 100.0},                     {"haber", 0.0},
        {"tc", 3.1234568},                   {"ecar", std::string("E")},
        {"numero", std::string("F001-123  ")}, {"mesv", std::string("03")},
        {"doc", std::string("01")},          {"fecha", std::string("05/03/2016")},
        {"fechad", std::string("04/03/2016")}, {"neto", 1.5},
        {"neto2", 2.5},                      {"neto3", 3.5},
        {"neto4", 4.5},                      {"neto5", 5.5},
        {"neto6", 6.5},                      {"neto7", 7.5},
        {"neto8", 8.5},                      {"igv", 18.0},
        {"tl", std::string("C")},            {"rut", std::string("20100070970    ")},
        {"fechav", std::string("04/04/2016")}, {"glosa", std::string(60, 'g')},
        {"pre", std::string("P1")},          {"fe", std::string("F")},
        {"cc", std::string("CC01")},         {"rnumero", std::string("R-9")},
        {"rtdoc", std::string("01")},        {"rfecha", std::string("01/02/2016")},
        {"rmonto", 11.0},                    {"rigv", 2.0},
        {"rdoc", std::string("03")},         {"rcoddes", std::string("cd")},
        {"rnumdes", std::string("nd")},      {"rcodtasa", std::string("ct")},
        {"rindret", std::string("ir")},      {"mpago", std::string("009")},
        {"snumero", std::string("S-77")},    {"serie", std::string(" ")},
        {"sfecha", std::string("06/05/2016")}, {"mesc", std::monostate{}},
    };
    expectColumns(row, expected);
    // The entry date is today's and the entry time is a 24-hour hh:mm:ss text, so both are checked
    // by form.
    EXPECT_EQ(textOf(row["afecha"]), rt::Date::today().toText());
    EXPECT_TRUE(std::regex_match(textOf(row["ahora"]), std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]")));
    // Every column the writer fills, and nothing else, besides the row id.
    EXPECT_EQ(row.size(), demo::voucherColumns().size() + 2);
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_TRUE(f.port.errors.empty());
}

// The payment means, the second number and the type of goods default to a
// blank only when not given; dates default when empty; the voucher date has
// no default.
TEST_F(VoucherWriterTest, DefaultsApplyToTextsNotGivenAndToEmptyDates) {
    struct Case {
        const char* name;
        std::function<void(VoucherLine&)> change;
        std::map<std::string, Cell> expected;
    };
    // Each case changes only what it tests, starting from everyField.
    const std::vector<Case> cases = {
        {"no type of goods: serie is a blank",
         [](VoucherLine&) {},
         {{"serie", std::string(" ")}}},
        {"the type of goods goes to serie",
         [](VoucherLine& l) { l.goodsType = "1"; },
         {{"serie", std::string("1")}}},
        {"none of the three given and no second date: mpago, snumero, serie blank, sfecha 01/01/1970",
         [](VoucherLine& l) {
             l.paymentMeans.reset();
             l.secondNumber.reset();
             l.goodsType.reset();
             // An empty second date together with unset texts shows every default at once.
             l.secondDate = rt::Date();
         },
         {{"mpago", std::string(" ")}, {"snumero", std::string(" ")}, {"serie", std::string(" ")},
          {"sfecha", std::string("01/01/1970")}}},
        {"empty texts given stay empty",
         [](VoucherLine& l) {
             // Empty but given texts differ from unset ones: they are written empty, not replaced
             // by a blank.
             l.paymentMeans = "";
             l.secondNumber = "";
             l.goodsType = "";
         },
         {{"mpago", std::string()}, {"snumero", std::string()}, {"serie", std::string()}}},
        {"empty dates become 01/01/1970",
         [](VoucherLine& l) { l.docDate = l.dueDate = l.refDate = l.secondDate = rt::Date(); },
         {{"fechad", std::string("01/01/1970")}, {"fechav", std::string("01/01/1970")},
          {"rfecha", std::string("01/01/1970")}, {"sfecha", std::string("01/01/1970")}}},
        {"short origin and description are kept",
         [](VoucherLine& l) {
             l.origin = "7";
             // Short values are not padded, and a single quote in the description arrives as
             // given.
             l.description = "O'Brien";
         },
         {{"t", std::string("7")}, {"glosa", std::string("O'Brien")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied between cases so db.lines holds only the current case's line.
        db.exec("DELETE FROM zel_vou");
        VoucherLine line = everyField();
        c.change(line);
        IV(f.ctx, "03", line);
        auto lines = db.lines();
        ASSERT_EQ(lines.size(), 1u);
        for (const auto& [column, value] : c.expected) {
            SCOPED_TRACE(column);
            EXPECT_EQ(lines[0][column], value);
        }
    }
}

TEST_F(VoucherWriterTest, AnEmptyVoucherDateIsWrittenAsAnEmptyDateText) {
    // Both an empty date and no date at all must give the blank date text with its two slashes.
    for (const std::optional<rt::Date>& voucherDate : {std::optional<rt::Date>(rt::Date()), std::optional<rt::Date>()}) {
        db.exec("DELETE FROM zel_vou");
        f.vars.WCFECHA = voucherDate;
        IV(f.ctx, "03", everyField());
        auto lines = db.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(textOf(lines[0]["fecha"]), "  /  /    ");
    }
}

// Every text column, the three optional texts and the month get values with quotes, semicolons and
// SQL keywords, and each must be stored exactly as given.
TEST_F(VoucherWriterTest, QuotesAndSemicolonsInEveryTextColumnArriveWhole) {
    VoucherLine line = everyField();
    std::map<std::string, std::string> expected;
    const std::vector<std::pair<std::string VoucherLine::*, std::string>> texts = {
        {&VoucherLine::origin, "t"},          {&VoucherLine::account, "cuenta"},   {&VoucherLine::currency, "moneda"},
        {&VoucherLine::ecar, "ecar"},         {&VoucherLine::number, "numero"},    {&VoucherLine::docType, "doc"},
        {&VoucherLine::igvMark, "tl"},        {&VoucherLine::rut, "rut"},          {&VoucherLine::description, "glosa"},
        {&VoucherLine::costCentre, "cc"},     {&VoucherLine::budget, "pre"},       {&VoucherLine::fe, "fe"},
        {&VoucherLine::refDocType, "rtdoc"},  {&VoucherLine::refNumber, "rnumero"},
        {&VoucherLine::secondRefDocType, "rdoc"}, {&VoucherLine::rCodDes, "rcoddes"},
        {&VoucherLine::rNumDes, "rnumdes"},   {&VoucherLine::rCodTasa, "rcodtasa"}, {&VoucherLine::rIndRet, "rindret"},
    };
    const auto hostile = [](const std::string& column) {
        return "O'x; \"" + column + "\"); DROP TABLE zel_vou; --";
    };
    for (const auto& [field, column] : texts) {
        // The origin keeps two characters.
        const std::string value = field == &VoucherLine::origin ? "';" : hostile(column);
        line.*field = value;
        expected[column] = value;
    }
    const std::vector<std::pair<std::optional<std::string> VoucherLine::*, std::string>> optionalTexts = {
        {&VoucherLine::paymentMeans, "mpago"}, {&VoucherLine::secondNumber, "snumero"}, {&VoucherLine::goodsType, "serie"}};
    for (const auto& [field, column] : optionalTexts) {
        line.*field = hostile(column);
        expected[column] = hostile(column);
    }
    // The month "0'" is stored as given as mesv; it is not a posting month.
    IV(f.ctx, "0'", line);
    expected["mesv"] = "0'";

    auto lines = db.lines();
    ASSERT_EQ(lines.size(), 1u);
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        EXPECT_EQ(lines[0].at(column), Cell(value));
    }
}

TEST_F(VoucherWriterTest, ExchangeRateIsRoundedToSevenDecimalsHalfAwayFromZero) {
    for (const auto& [rate, stored] : std::vector<std::pair<double, double>>{
             {3.25, 3.25}, {3.12345675, 3.1234568}, {-3.12345675, -3.1234568}, {0.00000004, 0.0}, {2.99999994, 2.9999999}, {2.99999995, 3.0}}) {
        SCOPED_TRACE(rate);
        db.exec("DELETE FROM zel_vou");
        VoucherLine line = everyField();
        line.rate = rate;
        IV(f.ctx, "03", line);
        EXPECT_DOUBLE_EQ(numberOf(db.lines().at(0)["tc"]), stored);
    }
}

// --- account totals ------------------------------------------------------

struct TotalsCase {
    // Each case gives the line's currency, rate, debit, credit and posting month, and the expected
    // local (debe, haber) and dollar (debed, haberd) totals.
    const char* name;
    std::string currency;
    double rate, debit, credit;
    std::string month;
    double debeLocal, haberLocal, debeD, haberD;
};

void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

// Combines the writer fixture with gtest parameters.
class AccountTotalsTest : public VoucherWriterTest, public ::testing::WithParamInterface<TotalsCase> {};

// Adds every total column whose name starts with debe or haber over all total rows; rfind(prefix,
// 0) == 0 is a starts-with test, so debed and haberd columns are included.
double sumOfTotals(CompanyDatabase& db) {
    double sum = 0;
    for (auto& row : db.allTotals())
        for (auto& [column, value] : row)
            if (column.rfind("debe", 0) == 0 || column.rfind("haber", 0) == 0) sum += numberOf(value);
    return sum;
}

TEST_P(AccountTotalsTest, AddsTheConvertedAmountsToTheAccountAndItsParent) {
    const auto& c = GetParam();
    f.vars.W_MMES = c.month;
    VoucherLine line = everyField();
    line.currency = c.currency;
    line.rate = c.rate;
    line.debit = c.debit;
    line.credit = c.credit;
    IV(f.ctx, c.month, line);

    // The line's account and its two-character parent must hold the same four totals.
    for (const char* account : {"6011", "60"}) {
        SCOPED_TRACE(account);
        EXPECT_DOUBLE_EQ(db.total(account, "debe" + c.month), c.debeLocal);
        EXPECT_DOUBLE_EQ(db.total(account, "haber" + c.month), c.haberLocal);
        EXPECT_DOUBLE_EQ(db.total(account, "debed" + c.month), c.debeD);
        EXPECT_DOUBLE_EQ(db.total(account, "haberd" + c.month), c.haberD);
    }
    // No other column or account moved.
    EXPECT_NEAR(sumOfTotals(db), 2 * (c.debeLocal + c.haberLocal + c.debeD + c.haberD), 1e-9);
}

// Traced: currency D multiplies by the rate for local, 100 × 3.25 = 325, and 10.01 × 3.25 =
// 32.5325 gives 32.53. A blank currency divides for dollars, 100 / 3.25 = 30.769 gives 30.77. Rate
// 0 leaves that side at 0. Currency S at rate 1 keeps 1.005 locally, but the dollar side rounds to
// 1.01, and −1.005 to −1.01.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountTotalsTest,
    ::testing::Values(
        TotalsCase{"currency D rate 3.25", "D", 3.25, 100, 0, "03", 325, 0, 100, 0},
        TotalsCase{"currency D credit", "D", 3.25, 0, 10.01, "03", 0, 32.53, 0, 10.01},
        TotalsCase{"currency D rate 0", "D", 0, 100, 40, "03", 0, 0, 100, 40},
        TotalsCase{"blank currency rate 3.25", " ", 3.25, 100, 0, "03", 100, 0, 30.77, 0},
        TotalsCase{"blank currency rate 3.25 credit", " ", 3.25, 0, 10, "03", 0, 10, 0, 3.08},
        TotalsCase{"blank currency rate 0", " ", 0, 100, 40, "03", 100, 40, 0, 0},
        TotalsCase{"currency S, a half rounds away from zero", "S", 1, 1.005, 0, "03", 1.005, 0, 1.01, 0},
        TotalsCase{"negative amounts round away from zero", "S", 1, -1.005, 0, "03", -1.005, 0, -1.01, 0},
        TotalsCase{"closing month 13", "D", 3.25, 100, 0, "13", 325, 0, 100, 0},
        TotalsCase{"opening month 00", " ", 2, 0, 50, "00", 0, 50, 0, 25}),
    [](const auto& info) { return testing_support::paramName(info.param.name); });

TEST_F(VoucherWriterTest, AMonthThatIsNoPostingMonthInsertsTheLineWithoutTotals) {
    // Across every month tried, the totals must match this snapshot.
    const auto before = db.allTotals();
    // Blanks, a slash, one digit, 14, a trailing blank and no month at all are all rejected
    // months.
    for (const std::optional<std::string>& month :
         {std::optional<std::string>("  "), std::optional<std::string>("1/"), std::optional<std::string>("3"),
          std::optional<std::string>("14"), std::optional<std::string>("03 "), std::optional<std::string>()}) {
        db.exec("DELETE FROM zel_vou");
        f.vars.W_MMES = month;
        // No month is passed to IV as the empty text.
        const std::string mesv = month.value_or("");
        IV(f.ctx, mesv, everyField());
        auto lines = db.lines();
        ASSERT_EQ(lines.size(), 1u) << mesv;
        EXPECT_EQ(lines[0]["mesv"], Cell(mesv));
        EXPECT_EQ(db.allTotals(), before) << mesv;
    }
}

// 4212 feeds its parent 42 only; 40 and 6011 must stay at zero.
TEST_F(VoucherWriterTest, ParentIsTheFirstTwoCharactersOfTheAccountAsPassed) {
    VoucherLine line = everyField();
    line.account = "4212";
    line.credit = 50;
    line.debit = 0;
    IV(f.ctx, "03", line);
    EXPECT_DOUBLE_EQ(db.total("4212", "haber03"), 50);
    EXPECT_DOUBLE_EQ(db.total("42", "haber03"), 50);
    EXPECT_DOUBLE_EQ(db.total("40", "haber03"), 0);
    EXPECT_DOUBLE_EQ(db.total("6011", "haber03"), 0);
}

// The database refuses a line: nothing is shown, its amounts stay out of the
// totals, and the next line is written and counted.
TEST_F(VoucherWriterTest, ALineTheDatabaseRefusesAddsNothingToTheTotals) {
    // The trigger aborts only the insert whose glosa is "refuse me", so the later line goes
    // through.
    db.exec("CREATE TRIGGER refuse_line BEFORE INSERT ON zel_vou WHEN NEW.glosa = 'refuse me' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto before = db.allTotals();

    VoucherLine refused = everyField();
    refused.description = "refuse me";
    IV(f.ctx, "03", refused);
    EXPECT_TRUE(db.lines().empty());
    EXPECT_EQ(db.allTotals(), before);
    EXPECT_TRUE(f.port.alerts.empty());
    // The refusal produces neither an alert nor an error report.
    EXPECT_TRUE(f.port.errors.empty());

    VoucherLine accepted = everyField();
    accepted.debit = 40;
    IV(f.ctx, "03", accepted);
    ASSERT_EQ(db.lines().size(), 1u);
    // The accepted line still gets the first key, so the refused line left no key in the table.
    EXPECT_EQ(db.lines()[0]["mtv"], Cell(std::string("MOTOR10000000")));
    // The total is 40, not 140: the refused debit of 100 was never counted.
    EXPECT_DOUBLE_EQ(db.total("6011", "debe03"), 40);
    EXPECT_DOUBLE_EQ(db.total("60", "debe03"), 40);
}

}  // namespace
