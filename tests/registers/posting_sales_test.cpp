// Sales posting: the amounts laid onto the voucher columns, the receivable,
// IGV, other-taxes and income lines, credit notes and the person insert.
#include <gtest/gtest.h>

#include "posting_support.h"
#include "registers/register_layout.h"
#include "registers/sales_posting.h"

using namespace posting_test;

namespace {

// A sale with an export value of 0, a taxable base of 100 and an IGV of 18.
Record sale() {
    // The record holds no total: the receivable of 118 expected below is the taxable base 100 plus
    // the IGV 18, and the empty ctaotr names no other-taxes account.
    return {
        {"mesv", std::string("05")},     {"t", std::string("01")},        {"vou", 7.0},
        {"fecha", date(2016, 5, 10)},    {"doc", std::string("01")},      {"numero", std::string("B001-9")},
        {"fechad", date(2016, 5, 9)},    {"fechav", date(2016, 6, 9)},    {"codigo", std::string("CLI01")},
        {"neto", 0.0},                   {"neto2", 100.0},                {"neto3", 0.0},
        {"neto4", 0.0},                  {"neto5", 0.0},                  {"igv", 18.0},
        {"neto6", 0.0},                  {"moneda", std::string("S")},    {"tc", 1.0},
        {"glosa", std::string("Venta")}, {"ctaing", std::string("7011")}, {"ctaimp", std::string("4011")},
        {"ctaotr", std::string("")},     {"ctatot", std::string("1212")}, {"cc", std::string("CC02")},
        {"pre", std::string("P2")},      {"rdoc", std::string("03")},     {"rnum", std::string("R-1")},
        {"rfec", date(2016, 4, 1)},      {"ruc", std::string("20601234567")}, {"rs", std::string("Comercial Sur")},
        {"tipo", std::string("J")},      {"tdoci", std::string("6")},     {"mpago", std::string("003")},
        {"ape1", std::string("Diaz")},   {"ape2", std::string("Soto")},   {"nombre", std::string("Ana")},
    };
}

// Every amount filled, and a named other-taxes account: total 145.00,
// income 125.00.
Record fullSale() {
    Record r = sale();
    // Record is a vector of pairs, so each field is found by walking it, and every field set here
    // is already in sale(). The total is 10 + 100 + 5 + 7 + 3 + 18 + 2 = 145, and the income is
    // all of it but IGV and other taxes: 145 - 18 - 2 = 125.
    for (auto& [field, value] : r) {
        if (field == "neto") value = 10.0;        // export value
        if (field == "neto3") value = 5.0;        // not subject to tax
        if (field == "neto4") value = 7.0;        // exempt
        if (field == "neto5") value = 3.0;        // I.S.C.
        if (field == "neto6") value = 2.0;        // other taxes
        if (field == "ctaotr") value = std::string("4018");
    }
    return r;
}

// The fixture supplies the context f, the company database db with its sample data, and the sales
// work table opened empty as table.
struct SalesPostingTest : posting_test::RegisterPostingTest<dalvo::salesRegister> {};

class SalesLinesTest : public SalesPostingTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(SalesLinesTest, WritesTheRowsLinesInOrderOnTheirSides) {
    append(table, GetParam().row);
    dalvo::postSales(f.ctx);

    // Accounts are compared blank-padded to 10, and the lines must come in the order each case
    // lists them.
    expectLines(db.lines(), GetParam().lines);
}

// A credit note (doc 07) only swaps debit and credit. A blank ctaotr writes no other-taxes line,
// yet the receivable keeps the 2 (145 against 18 + 125). A named ctaotr writes its line even at 0.
// The IGV line is written even when IGV is 0, and I.S.C. alone puts its 10 on both receivable and
// income.
INSTANTIATE_TEST_SUITE_P(
    Rows, SalesLinesTest,
    ::testing::Values(
        LinesCase{"taxable_base_and_igv", sale(), {{"1212", 118, 0}, {"4011", 0, 18}, {"7011", 0, 100}}},
        LinesCase{"every_amount_with_other_taxes", fullSale(),
                  {{"1212", 145, 0}, {"4011", 0, 18}, {"4018", 0, 2}, {"7011", 0, 125}}},
        LinesCase{"credit_note", with(fullSale(), {{"doc", std::string("07")}}),
                  {{"1212", 0, 145}, {"4011", 18, 0}, {"4018", 2, 0}, {"7011", 125, 0}}},
        LinesCase{"other_taxes_without_account_stay_in_the_total",
                  with(fullSale(), {{"ctaotr", std::string("          ")}}),
                  {{"1212", 145, 0}, {"4011", 0, 18}, {"7011", 0, 125}}},
        LinesCase{"named_other_taxes_account_with_no_amount",
                  with(sale(), {{"ctaotr", std::string("4018")}}),
                  {{"1212", 118, 0}, {"4011", 0, 18}, {"4018", 0, 0}, {"7011", 0, 100}}},
        LinesCase{"isc_only_goes_to_receivable_and_income",
                  with(sale(), {{"neto2", 0.0}, {"igv", 0.0}, {"neto5", 10.0}}),
                  {{"1212", 10, 0}, {"4011", 0, 0}, {"7011", 0, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every column of every line of an ordinary sale and of a credit note.
TEST_F(SalesPostingTest, EveryArgumentPositionOfEveryLine) {
    append(table, fullSale());
    append(table, with(fullSale(), {{"doc", std::string("07")}, {"numero", std::string("NC-2")}}));
    dalvo::postSales(f.ctx);

    auto lines = db.lines();
    // Both rows name ctaotr 4018, so each writes four lines: indexes 0 to 3 for the sale and 4 to
    // 7 for the credit note.
    ASSERT_EQ(lines.size(), 8u);
    expectEveryLine(lines, [](std::size_t i) {
        const bool creditNote = i >= 4;
        const std::size_t line = i % 4;  // receivable, IGV, other taxes, income
        // Only the receivable line of a credit note turns its references round: the note's own
        // NC-2 moves to rnumero with rtdoc 07, the referenced R-1 takes numero, and doc is blank.
        const bool receivableOfCreditNote = creditNote && line == 0;
        // The amounts are the same on every line of both documents, not signed by side, but in
        // another order than the work table's: work neto2 (100) lands in neto and work neto6 (2)
        // in neto7. rut comes from ruc, dates become dd/mm/yyyy text, and tl is V on the IGV line
        // alone.
        return std::map<std::string, Cell>{
            {"moneda", std::string("S")},
            {"t", std::string("01")},
            {"vou", 7.0},
            {"tc", 1.0},
            {"mesv", std::string("05")},
            {"fecha", std::string("10/05/2016")},
            {"fechad", std::string("09/05/2016")},
            {"fechav", std::string("09/06/2016")},
            // taxable base, export value, 0, 0, exempt, not subject, other taxes, I.S.C.
            {"neto", 100.0}, {"neto2", 10.0}, {"neto3", 0.0}, {"neto4", 0.0}, {"neto5", 7.0},
            {"neto6", 5.0}, {"neto7", 2.0}, {"neto8", 3.0}, {"igv", 18.0},
            {"rut", padded("20601234567", 15)},
            {"glosa", padded("Venta", 60)},
            {"cc", padded("CC02", 10)},
            {"pre", padded("P2", 10)},
            {"rfecha", std::string("01/04/2016")},
            {"rdoc", std::string("03")},
            {"snumero", std::string(40, ' ')},
            {"sfecha", std::string("01/01/1970")},
            {"serie", std::string(" ")},
            {"tl", std::string(line == 1 ? "V" : " ")},
            {"numero", padded(receivableOfCreditNote ? "R-1" : creditNote ? "NC-2" : "B001-9", 40)},
            {"doc", std::string(receivableOfCreditNote ? " " : creditNote ? "07" : "01")},
            {"rtdoc", std::string(receivableOfCreditNote ? "07" : " ")},
            {"rnumero", padded(receivableOfCreditNote ? "NC-2" : "R-1", 40)},
        };
    });
}

TEST_F(SalesPostingTest, PostingMonthTotalsAndPerson) {
    // Origin 00 posts to month 00 whatever the date, while origin 95 posts a December row to month
    // 13 and leaves a November row in 11.
    append(table, with(sale(), {{"t", std::string("00")}, {"fecha", date(2016, 1, 2)}, {"mesv", std::string("01")}}));
    append(table, with(sale(), {{"t", std::string("95")}, {"fecha", date(2016, 12, 2)}, {"mesv", std::string("12")},
                                {"moneda", std::string("D")}, {"tc", 3.25}}));
    append(table, with(sale(), {{"t", std::string("95")}, {"fecha", date(2016, 11, 2)}, {"mesv", std::string("11")}}));
    dalvo::postSales(f.ctx);

    auto lines = db.lines();
    // No row names ctaotr, so each writes three lines, and the rows start at 0, 3 and 6.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0]["mesv"], Cell(std::string("00")));
    EXPECT_EQ(lines[3]["mesv"], Cell(std::string("13")));
    EXPECT_EQ(lines[6]["mesv"], Cell(std::string("11")));
    // The December row is in dollars at 3.25, so its soles columns take 118 × 3.25 = 383.5 and 100
    // × 3.25 = 325, and debed13 takes the 118 as written. The totals also reach the parent
    // accounts 12 and 70, and the soles row at rate 1 leaves 100 in haberd00.
    EXPECT_DOUBLE_EQ(db.total("1212", "debe00"), 118);
    EXPECT_DOUBLE_EQ(db.total("1212", "debe13"), 383.5);
    EXPECT_DOUBLE_EQ(db.total("1212", "debed13"), 118);
    EXPECT_DOUBLE_EQ(db.total("12", "debe11"), 118);
    EXPECT_DOUBLE_EQ(db.total("7011", "haber13"), 325);
    EXPECT_DOUBLE_EQ(db.total("70", "haberd00"), 100);

    // The person row swaps the two keys: rut holds the customer code and codigo the RUC. COLLATE
    // JET lets the blank-padded rut match 'CLI01'.
    auto persons = db.rows("SELECT * FROM zel_pc WHERE rut = 'CLI01' COLLATE JET");
    ASSERT_EQ(persons.size(), 1u);  // the same customer three times: refused twice
    expectColumns(persons[0], {{"rut", padded("CLI01", 15)},
                               {"codigo", padded("20601234567", 15)},
                               {"rs", padded("Comercial Sur", 60)},
                               {"nom1", padded("Ana", 20)},
                               {"nom2", std::string(" ")},
                               {"ape1", padded("Diaz", 20)},
                               {"ape2", padded("Soto", 20)},
                               {"tipo", std::string("J")},
                               {"pnj", std::string("6")}});
    // There is one closing alert for the whole run and no error, and the work table is left at its
    // end.
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, " Proceso Terminado");
    EXPECT_EQ(f.port.alerts[0].title, " ");
    EXPECT_TRUE(f.port.errors.empty());
    EXPECT_TRUE(table.eof());
}

TEST_F(SalesPostingTest, AnEmptyWorkTablePostsNothingAndTellsTheEnd) {
    // With no rows, the posting still shows the closing alert.
    dalvo::postSales(f.ctx);
    EXPECT_TRUE(db.lines().empty());
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, " Proceso Terminado");
    EXPECT_EQ(f.port.alerts[0].title, " ");
}

}  // namespace
