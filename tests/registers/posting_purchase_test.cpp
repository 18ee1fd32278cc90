// Purchase posting: the lines of each row with their sides, every argument
// position, the other-taxes account, credit notes, the person insert and the
// walk of the work table.
#include <gtest/gtest.h>

#include "posting_support.h"
#include "registers/purchase_posting.h"
#include "registers/register_layout.h"

using namespace posting_test;

namespace {

// A purchase as the import leaves it in the work table.
Record purchase() {
    // Amounts chosen so each sum is distinct: the expense line takes neto through neto6 (100 + 50
    // + 9 + 3.6 + 20 + 10 = 192.6), and the payable line adds igv 18, neto7 2 and neto8 5 to that,
    // giving 217.6. The accounts 4011 and 4018 share the parent 40, and 6011 sits under 60.
    return {
        {"mesv", std::string("03")},      {"t", std::string("02")},          {"vou", 15.0},
        {"fecha", date(2016, 3, 5)},      {"doc", std::string("01")},        {"numero", std::string("F001-123")},
        {"fechad", date(2016, 3, 4)},     {"fechav", date(2016, 4, 4)},      {"codigo", std::string("PROV01")},
        {"neto", 100.0},                  {"neto2", 50.0},                   {"neto3", 9.0},
        {"neto4", 3.6},                   {"neto5", 20.0},                   {"igv", 18.0},
        {"neto6", 10.0},                  {"neto7", 2.0},                    {"neto8", 5.0},
        {"moneda", std::string("S")},     {"tc", 1.0},                       {"glosa", std::string("Compra de mercaderia")},
        {"ctagto", std::string("6011")},  {"ctaimp", std::string("4011")},   {"ctaotr", std::string("4018")},
        {"ctatot", std::string("4212")},  {"cc", std::string("CC01")},       {"pre", std::string("P1")},
        {"rdoc", std::string("01")},      {"rnum", std::string("R-9")},      {"rfec", date(2016, 2, 1)},
        {"snumero", std::string("S-77")}, {"sfecha", date(2016, 3, 6)},      {"ruc", std::string("20100070970")},
        {"rs", std::string("Distribuidora Andina")}, {"tipo", std::string("J")}, {"tdoci", std::string("6")},
        {"mpago", std::string("001")},    {"ape1", std::string("Rojas")},    {"ape2", std::string("Vega")},
        {"nombre", std::string("Luis")},  {"tbien", std::string("1")},
    };
}

// Each TEST_F below uses the fixture f, the database db and the work table from
// RegisterPostingTest, instantiated with the purchase register.
struct PurchasePostingTest : posting_test::RegisterPostingTest<dalvo::purchaseRegister> {};

// Each LinesCase carries a name, which the instantiation below uses as the test-name suffix, plus
// one work-table row and the lines that row must produce, in order.
class PurchaseLinesTest : public PurchasePostingTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(PurchaseLinesTest, WritesTheRowsLinesInOrderOnTheirSides) {
    // Only one row is appended, so the lines in the database are exactly this row's lines, and
    // their order is the order they were posted.
    append(table, GetParam().row);
    dalvo::postPurchases(f.ctx);

    expectLines(db.lines(), GetParam().lines);
}

// Expense: neto..neto6 = 192.60; total: all nine amounts = 217.60.
INSTANTIATE_TEST_SUITE_P(
    Rows, PurchaseLinesTest,
    ::testing::Values(
        LinesCase{"ordinary_with_other_taxes", purchase(),
                  {{"6011", 192.6, 0}, {"4011", 18, 0}, {"4018", 2, 0}, {"4212", 0, 217.6}}},
        LinesCase{"credit_note", with(purchase(), {{"doc", std::string("07")}}),
                  {{"6011", 0, 192.6}, {"4011", 0, 18}, {"4018", 0, 2}, {"4212", 217.6, 0}}},
        LinesCase{"seven_and_a_blank_is_no_credit_note", with(purchase(), {{"doc", std::string("7")}}),
                  {{"6011", 192.6, 0}, {"4011", 18, 0}, {"4018", 2, 0}, {"4212", 0, 217.6}}},
        LinesCase{"blank_other_taxes_account_still_counts_neto7",
                  with(purchase(), {{"ctaotr", std::string("          ")}}),
                  {{"6011", 192.6, 0}, {"4011", 18, 0}, {"4212", 0, 217.6}}},
        LinesCase{"named_other_taxes_account_with_no_amount", with(purchase(), {{"neto7", 0.0}}),
                  {{"6011", 192.6, 0}, {"4011", 18, 0}, {"4018", 0, 0}, {"4212", 0, 215.6}}},
        LinesCase{"other_taxes_account_after_blanks",
                  with(purchase(), {{"ctaotr", std::string("     4018")}}),
                  {{"6011", 192.6, 0}, {"4011", 18, 0}, {"     4018", 2, 0}, {"4212", 0, 217.6}}},
        LinesCase{"only_an_isc_amount",
                  with(purchase(), {{"neto", 0.0}, {"neto2", 0.0}, {"neto3", 0.0}, {"neto4", 0.0}, {"neto5", 0.0},
                                    {"igv", 0.0}, {"neto6", 0.0}, {"neto7", 0.0}, {"neto8", 10.0},
                                    {"ctaotr", std::string("")}}),
                  {{"6011", 0, 0}, {"4011", 0, 0}, {"4212", 0, 10}}},
        LinesCase{"cents_add_up_exactly",
                  with(purchase(), {{"neto", 0.1}, {"neto2", 0.2}, {"neto3", 0.0}, {"neto4", 0.0}, {"neto5", 0.0},
                                    {"igv", 0.0}, {"neto6", 0.0}, {"neto7", 0.0}, {"neto8", 0.0},
                                    {"ctaotr", std::string("")}}),
                  {{"6011", 0.3, 0}, {"4011", 0, 0}, {"4212", 0, 0.3}}},
        LinesCase{"blank_accounts_are_written_too",
                  with(purchase(), {{"ctagto", std::string("")}, {"ctaimp", std::string("")},
                                    {"ctatot", std::string("")}, {"ctaotr", std::string("")}}),
                  {{"", 192.6, 0}, {"", 18, 0}, {"", 0, 217.6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every column of every line of an ordinary purchase and of a credit note:
// the lines differ only in the account, the sides, the IGV mark, the cost
// centre and budget item (expense line), the type of goods (IGV line) and,
// on a credit note's payable line, the document and its reference.
TEST_F(PurchasePostingTest, EveryArgumentPositionOfEveryLine) {
    append(table, purchase());
    // The credit note also changes numero, so the payable line's swap of numero and rnumero can be
    // told apart from the ordinary row.
    append(table, with(purchase(), {{"doc", std::string("07")}, {"numero", std::string("NC-5")}}));
    dalvo::postPurchases(f.ctx);

    auto lines = db.lines();
    // Four lines per row because ctaotr names an account; the ordinary row's lines come first,
    // then the credit note's.
    ASSERT_EQ(lines.size(), 8u);
    expectEveryLine(lines, [](std::size_t i) {
        const bool creditNote = i >= 4;
        const std::size_t line = i % 4;  // expense, IGV, other taxes, payable
        // Only the credit note's payable line points back to the note. It takes the referenced
        // number R-9 as numero, a blank doc, and "07" with NC-5 as its reference.
        const bool payableOfCreditNote = creditNote && line == 3;
        // Dates arrive as dd/mm/yyyy text. Text columns are blank-padded to their widths, and a
        // column left empty holds a single blank.
        return std::map<std::string, Cell>{
            {"moneda", std::string("S")},
            {"t", std::string("02")},
            {"vou", 15.0},
            {"tc", 1.0},
            {"mesv", std::string("03")},
            {"fecha", std::string("05/03/2016")},
            {"fechad", std::string("04/03/2016")},
            {"fechav", std::string("04/04/2016")},
            {"neto", 100.0}, {"neto2", 50.0}, {"neto3", 9.0}, {"neto4", 3.6}, {"neto5", 20.0},
            {"neto6", 10.0}, {"neto7", 2.0}, {"neto8", 5.0}, {"igv", 18.0},
            {"rut", padded("20100070970", 15)},
            {"glosa", padded("Compra de mercaderia", 60)},
            {"rfecha", std::string("01/02/2016")},
            {"rdoc", std::string(" ")},
            {"snumero", padded("S-77", 40)},
            {"sfecha", std::string("06/03/2016")},
            {"tl", std::string(line == 1 ? "C" : " ")},
            {"serie", std::string(line == 1 ? "1" : " ")},
            {"cc", line == 0 ? padded("CC01", 10) : std::string(" ")},
            {"pre", line == 0 ? padded("P1", 10) : std::string(" ")},
            {"numero", padded(payableOfCreditNote ? "R-9" : creditNote ? "NC-5" : "F001-123", 40)},
            {"doc", std::string(payableOfCreditNote ? " " : creditNote ? "07" : "01")},
            {"rtdoc", std::string(payableOfCreditNote ? "07" : "01")},
            {"rnumero", padded(payableOfCreditNote ? "NC-5" : "R-9", 40)},
        };
    });
}

TEST_F(PurchasePostingTest, PostingMonthGoesToTheLinesAndTheirTotals) {
    struct Case {
        std::string origin;
        rt::Date voucherDate;
        std::string monthText, expected;
        // posted is false for the rows the posting must skip. expected is the month text the
        // posted lines must carry.
        bool posted;
    };
    // A row without a voucher date, or whose month text is no posting month,
    // would post lines whose totals no month keeps: it is not posted.
    const std::vector<Case> cases = {
        {"00", date(2016, 1, 15), "01", "00", true},  {"00", date(2016, 2, 15), "02", "02", true},
        {"00", rt::Date(), "  ", "  ", false},         {"95", date(2016, 12, 31), "12", "13", true},
        {"02", rt::Date(), "/3", "/3", false},         {"95", date(2016, 11, 30), "11", "11", true},
        {"02", date(2016, 3, 5), "/3", "/3", false},
    };
    // Every row has neto 1 as its only expense amount and a blank other-taxes account, so each
    // posted row yields exactly three lines: expense, IGV and payable.
    for (const auto& c : cases) {
        append(table, with(purchase(), {{"t", c.origin}, {"fecha", c.voucherDate}, {"mesv", c.monthText},
                                        {"ctaotr", std::string("")}, {"neto", 1.0}, {"neto2", 0.0},
                                        {"neto3", 0.0}, {"neto4", 0.0}, {"neto5", 0.0}, {"neto6", 0.0}}));
    }
    dalvo::postPurchases(f.ctx);

    auto lines = db.lines();
    std::size_t line = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].expected);
        // Skipped rows write no lines, so the running index line advances only for posted cases.
        if (!cases[i].posted) continue;
        for (std::size_t l = 0; l < 3; ++l, ++line) {
            ASSERT_LT(line, lines.size());
            auto row = lines[line];
            EXPECT_EQ(row["mesv"], Cell(cases[i].expected));
            EXPECT_EQ(row["fecha"], Cell(cases[i].voucherDate.toText()));
        }
    }
    EXPECT_EQ(lines.size(), line);
    // Each row left out is reported by its workbook row and voucher-date cell.
    ASSERT_EQ(f.port.errors.size(), 3u);
    // Work-table rows are reported one below their record number. The third case is record 3 and
    // is reported as workbook row 4, with its voucher date in cell C4.
    EXPECT_NE(f.port.errors[0].text.find("Row 4: the voucher date in cell C4 is no date"), std::string::npos)
        << f.port.errors[0].text;
    EXPECT_NE(f.port.errors[1].text.find("Row 6: the voucher date in cell C6 is no date"), std::string::npos);
    // The last case has a real date, but its month text "/3" is not a posting month, so the
    // message quotes that text.
    EXPECT_NE(f.port.errors[2].text.find("Row 8: the voucher date in cell C8 gives no posting month (\"/3\")"),
              std::string::npos)
        << f.port.errors[2].text;
    // Expense of 1.00 per row into the month of its row.
    EXPECT_DOUBLE_EQ(db.total("6011", "debe00"), 1);
    // Origin "02" keeps its month text 02 here. Origin "00" in January posts to 00, not 01, and
    // origin "95" in December posts to 13, not 12, which is why debe01 and debe12 stay 0 below.
    EXPECT_DOUBLE_EQ(db.total("6011", "debe02"), 1);
    EXPECT_DOUBLE_EQ(db.total("6011", "debe13"), 1);
    EXPECT_DOUBLE_EQ(db.total("6011", "debe11"), 1);
    EXPECT_DOUBLE_EQ(db.total("6011", "debe01"), 0);
    EXPECT_DOUBLE_EQ(db.total("6011", "debe12"), 0);
    // The parent 60 receives the same four amounts of 1.00 spread over the four months.
    EXPECT_DOUBLE_EQ(db.total("60", "debe00") + db.total("60", "debe02") + db.total("60", "debe13") +
                         db.total("60", "debe11"),
                     4);
    // The last row posted keeps its values set after the walk.
    EXPECT_EQ(f.vars.W_MMES, std::optional<std::string>("11"));
    // The seventh row was skipped and never overwrote these values, so they still hold the sixth
    // row's month and date.
    EXPECT_EQ(f.vars.WCFECHA, std::optional<rt::Date>(date(2016, 11, 30)));
}

// The I_CND posting: the acquisitions not taxed go to the IGV line, the
// payable total stays the same.
TEST_F(PurchasePostingTest, CndSumsMoveTheAcquisitionsNotTaxedToTheIgvLine) {
    append(table, purchase());
    append(table, with(purchase(), {{"doc", std::string("07")}}));
    // Under the Cnd sums, neto6 (10) moves from expense to IGV: 192.6 − 10 = 182.6 and 18 + 10 =
    // 28. The payable line stays 217.6.
    dalvo::postPurchases(f.ctx, dalvo::PurchaseSums::Cnd);

    const std::vector<ExpectedLine> expected = {
        {"6011", 182.6, 0}, {"4011", 28, 0}, {"4018", 2, 0}, {"4212", 0, 217.6},
        {"6011", 0, 182.6}, {"4011", 0, 28}, {"4018", 0, 2}, {"4212", 217.6, 0},
    };
    auto lines = db.lines();
    ASSERT_NO_FATAL_FAILURE(expectLines(lines, expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // Only the line amounts change. The neto6 column itself still carries 10 on all eight
        // lines.
        EXPECT_DOUBLE_EQ(numberOf(lines[i]["neto6"]), 10);
    }
}

TEST_F(PurchasePostingTest, TotalsOfTheAccountsAndParentsAreTheSumsOfTheLines) {
    append(table, purchase());
    // The second row is in "D" at rate 3.25, so its local amounts are 192.6 × 3.25 = 625.95 and
    // 217.6 × 3.25 = 707.2.
    append(table, with(purchase(), {{"moneda", std::string("D")}, {"tc", 3.25}}));
    dalvo::postPurchases(f.ctx);

    EXPECT_DOUBLE_EQ(db.total("6011", "debe03"), 192.6 + 625.95);
    // The debed and haberd columns take the amounts as the row gives them, before the rate, so
    // both rows add 192.6.
    EXPECT_DOUBLE_EQ(db.total("6011", "debed03"), 192.6 + 192.6);  // rate 1, then "D"
    EXPECT_DOUBLE_EQ(db.total("60", "debe03"), 192.6 + 625.95);
    EXPECT_DOUBLE_EQ(db.total("4212", "haber03"), 217.6 + 707.2);
    // The payable side behaves the same way: 217.6 from each row, regardless of the rate.
    EXPECT_DOUBLE_EQ(db.total("4212", "haberd03"), 217.6 + 217.6);
    EXPECT_DOUBLE_EQ(db.total("42", "haber03"), 217.6 + 707.2);
    // 4011 and 4018 share the parent 40.
    EXPECT_DOUBLE_EQ(db.total("40", "debe03"), 18 + 2 + 58.5 + 6.5);
}

// The person insert: the register's Codigo into rut, its RUC into codigo,
// every value blank-padded as the work table holds it; a person already there
// is refused without a message and the walk goes on.
TEST_F(PurchasePostingTest, PersonInsertAfterEveryRow) {
    append(table, purchase());
    append(table, with(purchase(), {{"codigo", std::string("P0001")}}));  // in the sample persons
    // The third row repeats supplier PROV01, so its person insert is refused just as the one for
    // P0001 is.
    append(table, with(purchase(), {{"numero", std::string("F001-124")}}));  // same supplier again
    dalvo::postPurchases(f.ctx);

    // The refused person inserts do not stop the lines: three rows with four lines each.
    EXPECT_EQ(db.lines().size(), 12u);
    // COLLATE BINARY makes the LIKE case-sensitive, so only persons whose rut starts with PROV01
    // exactly are counted, and there is one.
    const auto persons = db.rows("SELECT * FROM zel_pc WHERE rut LIKE 'PROV01%' COLLATE BINARY");
    ASSERT_EQ(persons.size(), 1u);
    auto p = persons[0];
    // nom2 is a single blank because the row has no second name. di is null because the insert
    // leaves it unset.
    const std::map<std::string, Cell> expected = {
        {"rut", padded("PROV01", 15)},   {"codigo", padded("20100070970", 15)},
        {"rs", padded("Distribuidora Andina", 60)}, {"nom1", padded("Luis", 20)},
        {"nom2", std::string(" ")},      {"ape1", padded("Rojas", 20)},
        {"ape2", padded("Vega", 20)},    {"tipo", std::string("J")},
        {"pnj", std::string("6")},       {"di", std::monostate{}},
    };
    expectColumns(p, expected);
    EXPECT_EQ(db.rows("SELECT * FROM zel_pc").size(), 4u);  // three sample persons and one new
    // Exactly one person carries the longer name after posting, so the new person's padded
    // "Distribuidora Andina" is not counted as that name.
    EXPECT_EQ(db.rows("SELECT * FROM zel_pc WHERE rs = 'Distribuidora Andina S.A.C.'").size(), 1u);
    EXPECT_TRUE(f.port.errors.empty());
    // The single alert is the end-of-process one; neither refusal adds an alert or an error.
    ASSERT_EQ(f.port.alerts.size(), 1u);
}

TEST_F(PurchasePostingTest, QuotesAndSemicolonsInTheRowArriveWhole) {
    // The text holds a single quote, a semicolon, double quotes and a double dash. It is 18
    // characters long, so a 15-wide column keeps only its first 15.
    const std::string quoted = "O'Hara; \"Hnos\" --";
    append(table, with(purchase(), {{"glosa", quoted}, {"numero", quoted}, {"rnum", quoted}, {"snumero", quoted},
                                    {"ctagto", std::string("60';")}, {"ruc", quoted}, {"rs", quoted},
                                    {"codigo", std::string("O'K;")}, {"nombre", quoted}, {"ape1", quoted},
                                    {"ape2", quoted}, {"cc", std::string("C'C;")}, {"pre", std::string("P'R;")},
                                    {"tipo", std::string("'")}, {"tdoci", std::string(";")},
                                    {"tbien", std::string("'")}, {"moneda", std::string("'")}, {"rdoc", std::string("';")},
                                    {"doc", std::string(";'")}, {"t", std::string("';")}}));
    dalvo::postPurchases(f.ctx);

    auto lines = db.lines();
    ASSERT_EQ(lines.size(), 4u);
    auto expense = lines[0];
    EXPECT_EQ(expense["glosa"], Cell(padded(quoted, 60)));
    EXPECT_EQ(expense["numero"], Cell(padded(quoted, 40)));
    EXPECT_EQ(expense["rnumero"], Cell(padded(quoted, 40)));
    EXPECT_EQ(expense["snumero"], Cell(padded(quoted, 40)));
    // rut takes the RUC, which is cut to the column width of 15 rather than padded.
    EXPECT_EQ(expense["rut"], Cell(std::string(quoted.substr(0, 15))));
    EXPECT_EQ(expense["cuenta"], Cell(padded("60';", 10)));
    EXPECT_EQ(expense["cc"], Cell(padded("C'C;", 10)));
    EXPECT_EQ(expense["pre"], Cell(padded("P'R;", 10)));
    EXPECT_EQ(expense["moneda"], Cell(std::string("'")));
    // The row's rdoc reaches the lines as rtdoc, and its doc reaches them as doc.
    EXPECT_EQ(expense["rtdoc"], Cell(std::string("';")));
    EXPECT_EQ(expense["doc"], Cell(std::string(";'")));
    EXPECT_EQ(expense["t"], Cell(std::string("';")));
    // The type of goods (tbien) is written only on the IGV line, as its serie.
    EXPECT_EQ(lines[1]["serie"], Cell(std::string("'")));

    const auto person = db.rows("SELECT * FROM zel_pc WHERE id = (SELECT max(id) FROM zel_pc)");
    ASSERT_EQ(person.size(), 1u);
    auto p = person[0];
    EXPECT_EQ(p["rut"], Cell(padded("O'K;", 15)));
    // The person's codigo also takes the RUC, and it is cut at 15 in the same way as the lines'
    // rut.
    EXPECT_EQ(p["codigo"], Cell(quoted.substr(0, 15)));
    EXPECT_EQ(p["rs"], Cell(padded(quoted, 60)));
    EXPECT_EQ(p["nom1"], Cell(padded(quoted, 20)));
    EXPECT_EQ(p["ape1"], Cell(padded(quoted, 20)));
    EXPECT_EQ(p["ape2"], Cell(padded(quoted, 20)));
    EXPECT_EQ(p["tipo"], Cell(std::string("'")));
    EXPECT_EQ(p["pnj"], Cell(std::string(";")));
}

TEST_F(PurchasePostingTest, AnEmptyWorkTablePostsNothingAndTellsTheEnd) {
    dalvo::postPurchases(f.ctx);
    EXPECT_TRUE(db.lines().empty());
    ASSERT_EQ(f.port.alerts.size(), 1u);
    // The end alert comes even when no row is read. Both its text and its title start with a
    // blank.
    EXPECT_EQ(f.port.alerts[0].text, " Proceso Terminado");
    EXPECT_EQ(f.port.alerts[0].title, " ");
}

TEST_F(PurchasePostingTest, TheWorkTableStaysOpenPastItsLastRow) {
    append(table, purchase());
    append(table, purchase());
    dalvo::postPurchases(f.ctx);
    // After posting, the work area still maps "compraxls" to the same table, now positioned past
    // its last row.
    ASSERT_EQ(f.areas.get("compraxls"), &table);
    EXPECT_TRUE(table.eof());
    // Both rows are still live: posting neither deletes nor marks them.
    EXPECT_EQ(table.liveCount(), 2u);
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, " Proceso Terminado");
}

// Nothing marks a row as posted: a second run posts every line again under
// new keys, with its totals; the persons are refused the second time.
TEST_F(PurchasePostingTest, PostingTwicePostsTwice) {
    append(table, purchase());
    dalvo::postPurchases(f.ctx);
    dalvo::postPurchases(f.ctx);

    auto lines = db.lines();
    ASSERT_EQ(lines.size(), 8u);
    // Eight lines over two runs: the eighth line's key ends in 07, so the second run continues the
    // key sequence instead of reusing the first run's keys.
    EXPECT_EQ(lines[7]["mtv"], Cell(std::string("MOTOR10000007")));
    EXPECT_DOUBLE_EQ(db.total("6011", "debe03"), 2 * 192.6);
    EXPECT_DOUBLE_EQ(db.total("4212", "haber03"), 2 * 217.6);
    // COLLATE JET ignores trailing blanks and letter case, so this matches the padded rut, and the
    // person is still there once.
    EXPECT_EQ(db.rows("SELECT * FROM zel_pc WHERE rut = 'PROV01' COLLATE JET").size(), 1u);
    // One end alert per run.
    EXPECT_EQ(f.port.alerts.size(), 2u);
}

// A line the database refuses is lost without a message; the row's other
// lines, its person and the next rows are posted, and the totals hold the
// lines posted only.
TEST_F(PurchasePostingTest, ARefusedLineIsSkippedAndThePostingGoesOn) {
    // The trigger aborts only the first row's IGV line: tl is "C" only on IGV lines, and vou 15
    // identifies the first row.
    db.exec("CREATE TRIGGER refuse_igv BEFORE INSERT ON zel_vou WHEN NEW.tl = 'C' AND NEW.vou = 15 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    append(table, purchase());
    // A different voucher and supplier, so the second row's lines pass the trigger and its person
    // is a new one.
    append(table, with(purchase(), {{"vou", 16.0}, {"codigo", std::string("PROV02")}}));
    dalvo::postPurchases(f.ctx);

    auto lines = db.lines();
    ASSERT_EQ(lines.size(), 7u);
    // With the first row's IGV line gone, its other-taxes line moves up to the second place.
    EXPECT_EQ(textOf(lines[1]["cuenta"]), padded("4018", 10));
    EXPECT_DOUBLE_EQ(db.total("4011", "debe03"), 18);  // the second row's IGV only
    // The parent 40 receives only the lines that were posted: the second row's IGV of 18 and both
    // rows' other taxes of 2.
    EXPECT_DOUBLE_EQ(db.total("40", "debe03"), 18 + 2 + 2);
    EXPECT_DOUBLE_EQ(db.total("6011", "debe03"), 2 * 192.6);
    // rtrim is needed because the stored rut is blank-padded to 15.
    EXPECT_EQ(db.rows("SELECT * FROM zel_pc WHERE rtrim(rut) IN ('PROV01', 'PROV02')").size(), 2u);
    EXPECT_TRUE(f.port.errors.empty());
    EXPECT_EQ(f.port.alerts.size(), 1u);
}

}  // namespace
