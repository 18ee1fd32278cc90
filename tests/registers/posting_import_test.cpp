// The register imports from end to end: a workbook made by a spreadsheet
// program (tests/fixtures/postings, see make.sh there) through I_COMPRA and
// I_VENTA into the rows of zel_vou, zel_plan and zel_pc; and the postings over
// the ODBC road to the company database.
#include <gtest/gtest.h>

#include <regex>

#include "posting_support.h"
#include "registers/purchase_posting.h"
#include "registers/register_imports.h"
#include "registers/register_layout.h"
#include "registers/sales_posting.h"
#include "support/context_fixture.h"

using posting_test::Cell;
using posting_test::CompanyDatabase;
using posting_test::numberOf;
using posting_test::padded;
using posting_test::Row;
using posting_test::textOf;

namespace {

using Columns = std::map<std::string, Cell>;

// Takes the base by value and overwrites or adds each changed column, so a derived case keeps
// every column it does not name. For example, merged(invoice, {{"vou", 16.0}}) is the invoice with
// only vou changed.
Columns merged(Columns base, const Columns& changes) {
    for (const auto& [column, value] : changes) base[column] = value;
    return base;
}

// Every voucher column of one line: the entry date is today, the entry time
// a time of day, the rest as expected.
void expectWholeLine(Row row, const Columns& expected) {
    // Walks every column in demo::voucherColumns(). Apart from afecha and ahora, every column
    // needs an entry in `expected`, so a new voucher column needs an entry in every Columns map
    // here.
    for (const auto& column : demo::voucherColumns()) {
        SCOPED_TRACE(column);
        // The import stamps the entry date when it runs, so the expected value is today's date
        // text.
        if (column == "afecha") {
            EXPECT_EQ(textOf(row[column]), rt::Date::today().toText());
        } else if (column == "ahora") {
            // Only the HH:MM:SS shape is checked, because the clock time cannot be known in
            // advance.
            EXPECT_TRUE(std::regex_match(textOf(row[column]), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")));
        } else {
            // An ASSERT leaves only this helper, so the rest of this line's columns go unchecked
            // but the test goes on to the next line.
            ASSERT_TRUE(expected.count(column)) << "no expectation";
            const Cell& want = expected.at(column);
            // Amounts are compared within 1e-9 because they come out of sums and currency products
            // such as 50 × 3.25. Text and other cells must match exactly.
            if (std::holds_alternative<double>(want))
                EXPECT_NEAR(numberOf(row[column]), std::get<double>(want), 1e-9);
            else
                EXPECT_EQ(row[column], want);
        }
    }
    // mesc is expected to read back as a default-constructed, empty Cell.
    EXPECT_EQ(row["mesc"], Cell());
}

// Every month total of one chart row: the given ones, 0 for the others.
void expectTotals(CompanyDatabase& db, const std::string& cuenta, const std::map<std::string, double>& nonZero) {
    // Checks 4 stems × 14 months (00 to 13), which is 56 columns per account. snprintf builds
    // names such as "debe03" from stem "debe" and m = 3. Any column missing from nonZero must be
    // 0, so an empty map asserts that the account was left untouched.
    SCOPED_TRACE(cuenta);
    for (const char* stem : {"debe", "haber", "debed", "haberd"}) {
        for (int m = 0; m <= 13; ++m) {
            char column[16];
            std::snprintf(column, sizeof column, "%s%02d", stem, m);
            const auto it = nonZero.find(column);
            EXPECT_NEAR(db.total(cuenta, column), it == nonZero.end() ? 0.0 : it->second, 1e-9) << column;
        }
    }
}

// std::filesystem::copy_file with no options fails if the target exists. Each call here copies
// into a fresh fixture folder.
void copyFixture(const std::filesystem::path& folder, const char* name) {
    std::filesystem::copy_file(std::filesystem::path(DALVO_SOURCE_DIR) / "tests/fixtures/postings" / name, folder / name);
}

// A single space is expected for several empty columns, unlike the full-width blanks expected for
// others, such as the 40 spaces of an empty snumero.
const std::string kBlank = " ";
// The persons the sample company database starts with.
constexpr std::size_t kSamplePersons = 3;

using Totals = std::map<std::string, double>;

// One register workbook imported from end to end and what it leaves in the
// company database.
struct ImportCase {
    // Used as the parameterised test's name suffix and in printed failures.
    const char* name;
    // Copied from the source tree into the fixture folder before the import runs.
    const char* workbook;  // in tests/fixtures/postings
    // The register import to run, such as dalvo::I_COMPRA or dalvo::I_VENTA. It is called twice
    // per test.
    void (*import)(dalvo::Context&);
    // The work area the import must leave open and read to its end.
    const char* workTable;
    // Matched against db.lines() index by index, so the order of lines matters as much as their
    // values.
    std::vector<Columns> lines;                          // every column of every voucher line, in order
    // Accounts listed with an empty map must have all 56 month totals at 0.
    std::vector<std::pair<std::string, Totals>> totals;  // chart rows with their month totals not 0
    // Compared with the zel_pc rows whose id is above kSamplePersons, in id order.
    std::vector<Row> persons;                            // the persons added, in order
    // One total that importing the same workbook again doubles.
    std::string repeatedAccount, repeatedColumn;
    // The value of repeatedAccount/repeatedColumn after one import; the test expects exactly twice
    // this after a second one.
    double repeatedOnce;
};

// gtest uses this overload to print the parameter in failure messages instead of dumping the
// struct's raw bytes.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name << " (" << c.workbook << ")"; }

// The invoice posts four lines and the credit note, built from it with merged, posts three. Their
// mtv values run on from MOTOR10000000.
ImportCase purchaseImport() {
    const Columns invoice = {
        {"auser", std::string("MOTOR")}, {"moneda", std::string("S")}, {"t", std::string("02")},
        {"vou", 15.0}, {"tc", 1.0}, {"ecar", kBlank}, {"numero", padded("F001-123", 40)},
        {"mesv", std::string("03")}, {"doc", std::string("01")}, {"fecha", std::string("05/03/2016")},
        {"fechad", std::string("04/03/2016")}, {"fechav", std::string("04/04/2016")},
        {"neto", 100.0}, {"neto2", 50.0}, {"neto3", 9.0}, {"neto4", 3.6}, {"neto5", 20.0}, {"neto6", 10.0},
        {"neto7", 2.0}, {"neto8", 5.0}, {"igv", 18.0}, {"rut", padded("20100070970", 15)},
        {"glosa", padded("Compra O'Brien; lote \"A\"", 60)}, {"fe", kBlank}, {"rnumero", padded("R-9", 40)},
        {"rtdoc", std::string("01")}, {"rfecha", std::string("01/02/2016")}, {"rmonto", 0.0}, {"rigv", 0.0},
        {"rdoc", kBlank}, {"rcoddes", kBlank}, {"rnumdes", kBlank}, {"rcodtasa", kBlank}, {"rindret", kBlank},
        {"mpago", kBlank}, {"snumero", padded("S-77", 40)}, {"sfecha", std::string("06/03/2016")},
        {"tl", kBlank}, {"cc", kBlank}, {"pre", kBlank}, {"serie", kBlank},
    };
    // A dollar note at rate 3.25. Its plain month totals are its amounts times 3.25, while the "d"
    // totals keep the amounts as entered. For example, 6011 haber03 = 50 × 3.25 = 162.5 but
    // haberd03 = 50.
    const Columns creditNote = merged(invoice, {
        {"moneda", std::string("D")}, {"vou", 16.0}, {"tc", 3.25}, {"numero", padded("NC-5", 40)},
        {"doc", std::string("07")}, {"fecha", std::string("20/03/2016")}, {"fechad", std::string("19/03/2016")},
        {"fechav", std::string("01/01/1970")}, {"neto", 50.0}, {"neto2", 0.0}, {"neto3", 0.0}, {"neto4", 0.0},
        {"neto5", 0.0}, {"neto6", 0.0}, {"neto7", 0.0}, {"neto8", 0.0}, {"igv", 9.0},
        {"rut", padded("20512345678", 15)}, {"glosa", padded("Nota de credito", 60)},
        {"rnumero", padded("F001-123", 40)}, {"rfecha", std::string("04/03/2016")},
        {"snumero", std::string(40, ' ')}, {"sfecha", std::string("01/01/1970")},
    });
    // The repeated check is 6011 debe03, which holds 192.6 after one import and 385.2 after two.
    ImportCase c{"purchase", "compraAPP.xlsx", dalvo::I_COMPRA, "compraxls", {}, {}, {}, "6011", "debe03", 192.6};
    // The note's 6011, 4011 and 4212 lines balance, since 50 + 9 = 59. The 4212 line swaps numero
    // and rnumero and blanks doc, so it carries the invoice number and names the note as its
    // reference with rtdoc 07.
    c.lines = {
        merged(invoice, {{"mtv", std::string("MOTOR10000000")}, {"cuenta", padded("6011", 10)}, {"debe", 192.6},
                         {"haber", 0.0}, {"cc", padded("CC01", 10)}, {"pre", padded("P1", 10)}}),
        merged(invoice, {{"mtv", std::string("MOTOR10000001")}, {"cuenta", padded("4011", 10)}, {"debe", 18.0},
                         {"haber", 0.0}, {"tl", std::string("C")}, {"serie", std::string("1")}}),
        merged(invoice, {{"mtv", std::string("MOTOR10000002")}, {"cuenta", padded("4018", 10)}, {"debe", 2.0},
                         {"haber", 0.0}}),
        merged(invoice, {{"mtv", std::string("MOTOR10000003")}, {"cuenta", padded("4212", 10)}, {"debe", 0.0},
                         {"haber", 217.6}}),
        merged(creditNote, {{"mtv", std::string("MOTOR10000004")}, {"cuenta", padded("6011", 10)}, {"debe", 0.0},
                            {"haber", 50.0}, {"cc", padded("CC01", 10)}, {"pre", std::string(10, ' ')}}),
        merged(creditNote, {{"mtv", std::string("MOTOR10000005")}, {"cuenta", padded("4011", 10)}, {"debe", 0.0},
                            {"haber", 9.0}, {"tl", std::string("C")}, {"serie", std::string("2")}}),
        merged(creditNote, {{"mtv", std::string("MOTOR10000006")}, {"cuenta", padded("4212", 10)}, {"debe", 59.0},
                            {"haber", 0.0}, {"numero", padded("F001-123", 40)}, {"doc", kBlank},
                            {"rtdoc", std::string("07")}, {"rnumero", padded("NC-5", 40)}}),
    };
    // Each two-digit account carries the sum of its four-digit accounts. For example, 40 debe03 =
    // 4011's 18 + 4018's 2 = 20, and 40 haber03 = 9 × 3.25 = 29.25. 4212 debe03 = 59 × 3.25 =
    // 191.75.
    c.totals = {
        {"6011", {{"debe03", 192.6}, {"haber03", 162.5}, {"debed03", 192.6}, {"haberd03", 50}}},
        {"60", {{"debe03", 192.6}, {"haber03", 162.5}, {"debed03", 192.6}, {"haberd03", 50}}},
        {"4011", {{"debe03", 18}, {"haber03", 29.25}, {"debed03", 18}, {"haberd03", 9}}},
        {"4018", {{"debe03", 2}, {"debed03", 2}}},
        {"40", {{"debe03", 20}, {"haber03", 29.25}, {"debed03", 20}, {"haberd03", 9}}},
        {"4212", {{"debe03", 191.75}, {"haber03", 217.6}, {"debed03", 59}, {"haberd03", 217.6}}},
        {"42", {{"debe03", 191.75}, {"haber03", 217.6}, {"debed03", 59}, {"haberd03", 217.6}}},
        {"1212", {}},
    };
    // The row below FIN is not read.
    c.persons = {
        Row{{"rut", padded("PROV01", 15)}, {"codigo", padded("20100070970", 15)},
            {"rs", padded("Distribuidora O'Hara; S.A.", 60)}, {"nom1", padded("Luis", 20)}, {"nom2", kBlank},
            {"ape1", padded("Rojas", 20)}, {"ape2", padded("Vega", 20)}, {"tipo", std::string("J")},
            {"pnj", std::string("6")}},
        Row{{"rut", padded("PROV02", 15)}, {"codigo", padded("20512345678", 15)},
            {"rs", padded("Importaciones Sur", 60)}, {"nom1", std::string(20, ' ')}, {"nom2", kBlank},
            {"ape1", std::string(20, ' ')}, {"ape2", std::string(20, ' ')}, {"tipo", std::string("J")},
            {"pnj", std::string("6")}},
    };
    // Only the two persons above the FIN row are expected, because rows below FIN are not
    // imported.
    return c;
}

// A sol sale in month 05 and a dollar credit note dated in January, which posts to month 00.
ImportCase salesImport() {
    const Columns sale = {
        {"auser", std::string("MOTOR")}, {"moneda", std::string("S")}, {"t", std::string("01")},
        {"vou", 7.0}, {"tc", 1.0}, {"ecar", kBlank}, {"numero", padded("B001-9", 40)},
        {"mesv", std::string("05")}, {"doc", std::string("01")}, {"fecha", std::string("10/05/2016")},
        {"fechad", std::string("09/05/2016")}, {"fechav", std::string("09/06/2016")},
        {"neto", 100.0}, {"neto2", 0.0}, {"neto3", 0.0}, {"neto4", 0.0}, {"neto5", 0.0}, {"neto6", 0.0},
        {"neto7", 0.0}, {"neto8", 0.0}, {"igv", 18.0}, {"rut", padded("20601234567", 15)},
        {"glosa", padded("Venta; \"contado\" O'Neil", 60)}, {"fe", kBlank}, {"rnumero", padded("R-1", 40)},
        {"rtdoc", kBlank}, {"rfecha", std::string("01/04/2016")}, {"rmonto", 0.0}, {"rigv", 0.0},
        {"rdoc", std::string("03")}, {"rcoddes", kBlank}, {"rnumdes", kBlank}, {"rcodtasa", kBlank},
        {"rindret", kBlank}, {"mpago", kBlank}, {"snumero", std::string(40, ' ')},
        {"sfecha", std::string("01/01/1970")}, {"tl", kBlank}, {"cc", padded("CC02", 10)},
        {"pre", padded("P2", 10)}, {"serie", kBlank},
    };
    // An opening voucher in January: posting month 00.
    const Columns creditNote = merged(sale, {
        {"moneda", std::string("D")}, {"t", std::string("00")}, {"vou", 8.0}, {"tc", 3.25},
        {"numero", padded("NC-2", 40)}, {"mesv", std::string("00")}, {"doc", std::string("07")},
        {"fecha", std::string("02/01/2016")}, {"fechad", std::string("02/01/2016")},
        {"fechav", std::string("01/01/1970")}, {"neto", 100.0}, {"neto2", 10.0}, {"neto5", 7.0},
        {"neto6", 5.0}, {"neto7", 2.0}, {"neto8", 3.0}, {"igv", 18.0}, {"rut", padded("20512345678", 15)},
        {"glosa", padded("Nota de credito", 60)}, {"rnumero", padded("B001-1", 40)},
        {"rfecha", std::string("30/12/2015")}, {"pre", std::string(10, ' ')},
    });
    // The repeated check is 1212 debe05, which holds 118 after one import and 236 after two.
    ImportCase c{"sales", "ventaAPP.xlsx", dalvo::I_VENTA, "ventaxls", {}, {}, {}, "1212", "debe05", 118};
    c.lines = {
        merged(sale, {{"mtv", std::string("MOTOR10000000")}, {"cuenta", padded("1212", 10)}, {"debe", 118.0},
                      {"haber", 0.0}}),
        merged(sale, {{"mtv", std::string("MOTOR10000001")}, {"cuenta", padded("4011", 10)}, {"debe", 0.0},
                      {"haber", 18.0}, {"tl", std::string("V")}}),
        merged(sale, {{"mtv", std::string("MOTOR10000002")}, {"cuenta", padded("7011", 10)}, {"debe", 0.0},
                      {"haber", 100.0}}),
        merged(creditNote, {{"mtv", std::string("MOTOR10000003")}, {"cuenta", padded("1212", 10)}, {"debe", 0.0},
                            {"haber", 145.0}, {"numero", padded("B001-1", 40)}, {"doc", kBlank},
                            {"rtdoc", std::string("07")}, {"rnumero", padded("NC-2", 40)}}),
        merged(creditNote, {{"mtv", std::string("MOTOR10000004")}, {"cuenta", padded("4011", 10)}, {"debe", 18.0},
                            {"haber", 0.0}, {"tl", std::string("V")}}),
        merged(creditNote, {{"mtv", std::string("MOTOR10000005")}, {"cuenta", padded("4018", 10)}, {"debe", 2.0},
                            {"haber", 0.0}}),
        merged(creditNote, {{"mtv", std::string("MOTOR10000006")}, {"cuenta", padded("7011", 10)}, {"debe", 125.0},
                            {"haber", 0.0}}),
    };
    // The dollar note's 145 becomes 145 × 3.25 = 471.25 in haber00, while haberd00 keeps the 145.
    // 1212 and its parent 12 share these totals.
    const Totals receivable = {{"debe05", 118}, {"debed05", 118}, {"haber00", 471.25}, {"haberd00", 145}};
    // 7011 debe00 = 125 × 3.25 = 406.25. Likewise 4011 debe00 = 18 × 3.25 = 58.5 and 4018 debe00 =
    // 2 × 3.25 = 6.5, so 40 debe00 = 65.
    const Totals income = {{"haber05", 100}, {"haberd05", 100}, {"debe00", 406.25}, {"debed00", 125}};
    c.totals = {
        {"1212", receivable},
        {"12", receivable},
        {"4011", {{"haber05", 18}, {"haberd05", 18}, {"debe00", 58.5}, {"debed00", 18}}},
        {"4018", {{"debe00", 6.5}, {"debed00", 2}}},
        {"40", {{"haber05", 18}, {"haberd05", 18}, {"debe00", 65}, {"debed00", 20}}},
        {"7011", income},
        {"70", income},
    };
    // The row below FINAL is not read.
    c.persons = {
        Row{{"rut", padded("CLI01", 15)}, {"codigo", padded("20601234567", 15)}, {"rs", padded("Comercial Sur", 60)},
            {"nom1", padded("Ana", 20)}, {"nom2", kBlank}, {"ape1", padded("Diaz", 20)},
            {"ape2", padded("Soto", 20)}, {"tipo", std::string("J")}, {"pnj", std::string("6")}},
        Row{{"rut", padded("CLI02", 15)}, {"codigo", padded("20512345678", 15)},
            {"rs", padded("Importaciones Sur", 60)}, {"nom1", std::string(20, ' ')}, {"nom2", kBlank},
            {"ape1", std::string(20, ' ')}, {"ape2", std::string(20, ' ')}, {"tipo", std::string("J")},
            {"pnj", std::string("6")}},
    };
    // Again only the persons above the end marker row, FINAL here, are expected.
    return c;
}

// Runs once per ImportCase given to INSTANTIATE_TEST_SUITE_P below.
class RegisterWorkbookImport : public ::testing::TestWithParam<ImportCase> {};

TEST_P(RegisterWorkbookImport, WorkbookToVoucherLinesTotalsAndPersons) {
    const ImportCase& c = GetParam();
    testing_support::ContextFixture f;
    CompanyDatabase db(f.dir.path(), f.vars);
    copyFixture(f.dir.path(), c.workbook);

    // Reads the copied workbook from the fixture folder through the context, as the program would.
    c.import(f.ctx);

    // A successful import leaves no errors and exactly one alert, " Proceso Terminado", with the
    // title " ".
    ASSERT_TRUE(f.port.errors.empty());
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, " Proceso Terminado");
    EXPECT_EQ(f.port.alerts[0].title, " ");
    ASSERT_NE(f.areas.get(c.workTable), nullptr);
    // The import leaves its work table open and read through to its end.
    EXPECT_TRUE(f.areas.get(c.workTable)->eof());

    auto lines = db.lines();
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        expectWholeLine(lines[i], c.lines[i]);
    }

    // Every listed account is checked across all 56 month columns, so a total posted to a wrong
    // month or account also fails.
    for (const auto& [account, nonZero] : c.totals) expectTotals(db, account, nonZero);

    // Rows with id at or below kSamplePersons belong to the sample database, so this query sees
    // only the persons the import added, in the order they were added.
    auto persons = db.rows("SELECT rut, codigo, rs, nom1, nom2, ape1, ape2, tipo, pnj FROM zel_pc "
                           "WHERE id > " + std::to_string(kSamplePersons) + " ORDER BY id");
    ASSERT_EQ(persons.size(), c.persons.size());
    for (std::size_t i = 0; i < persons.size(); ++i) EXPECT_EQ(persons[i], c.persons[i]) << "person " << i + 1;

    // Importing the same workbook again posts it again; its persons are
    // refused the second time.
    c.import(f.ctx);
    // A second import posts every line again; nothing marks the workbook as already posted.
    EXPECT_EQ(db.lines().size(), 2 * c.lines.size());
    // The mtv counter carries on from the first import. With 7 lines, the last one is 10000000 +
    // 2·7 − 1, giving MOTOR10000013.
    EXPECT_EQ(textOf(db.lines().back()["mtv"]), "MOTOR" + std::to_string(10000000 + 2 * c.lines.size() - 1));
    EXPECT_NEAR(db.total(c.repeatedAccount, c.repeatedColumn), 2 * c.repeatedOnce, 1e-9);
    // The second import must not add new persons, because it finds those already added; zel_pc
    // stays at 3 + 2 = 5 rows.
    EXPECT_EQ(db.rows("SELECT * FROM zel_pc").size(), kSamplePersons + c.persons.size());
    // Each import run raises its own single alert.
    EXPECT_EQ(f.port.alerts.size(), 2u);
}

// The name generator uses each case's name, so the runs show as .../purchase and .../sales.
INSTANTIATE_TEST_SUITE_P(Registers, RegisterWorkbookImport, ::testing::Values(purchaseImport(), salesImport()),
                         [](const auto& info) { return std::string(info.param.name); });

// No workbook: no posting, no message but the import's own.
TEST(RegisterImport, NoWorkbookPostsNothing) {
    // A fresh fixture folder holds no copied workbook, so all three imports find nothing to read.
    testing_support::ContextFixture f;
    CompanyDatabase db(f.dir.path(), f.vars);
    dalvo::I_COMPRA(f.ctx);
    dalvo::I_VENTA(f.ctx);
    dalvo::I_CND(f.ctx);
    EXPECT_TRUE(db.lines().empty());
    // Each import still raises one alert, but none of them is the completion message.
    ASSERT_EQ(f.port.alerts.size(), 3u);
    for (const auto& alert : f.port.alerts) EXPECT_NE(alert.text, " Proceso Terminado");
}

// I_CND reads the same purchase fixture but splits its sums differently from I_COMPRA.
TEST(RegisterImport, CndImportsThePurchaseWorkbookWithItsOwnSums) {
    testing_support::ContextFixture f;
    CompanyDatabase db(f.dir.path(), f.vars);
    copyFixture(f.dir.path(), "compraAPP.xlsx");
    dalvo::I_CND(f.ctx);
    auto lines = db.lines();
    ASSERT_EQ(lines.size(), 7u);
    // 192.6 − 10 = 182.6: the 10.00 not taxed leaves the expense line.
    EXPECT_DOUBLE_EQ(numberOf(lines[0]["debe"]), 182.6);   // without the 10.00 not taxed
    // 18 + 10 = 28: the 10.00 is added to the IGV line.
    EXPECT_DOUBLE_EQ(numberOf(lines[1]["debe"]), 28);      // IGV and the 10.00
    // The payable line keeps the same total of 217.6 as I_COMPRA.
    EXPECT_DOUBLE_EQ(numberOf(lines[3]["haber"]), 217.6);  // the payable total is the same
    EXPECT_EQ(f.port.alerts.size(), 1u);
}

// The same postings over ODBC (the SQLite ODBC driver with the Jet functions
// loaded into it), as an Access database is reached.
TEST(PostingOverOdbc, PurchaseAndSalesPostAsOverTheEmbeddedRoad) {
    // The ODBC route may not exist on every machine; if CompanyDatabase cannot open it, ado::Error
    // is thrown and the test is skipped.
    testing_support::ContextFixture f;
    std::unique_ptr<CompanyDatabase> opened;
    try {
        opened = std::make_unique<CompanyDatabase>(f.dir.path(), f.vars, true, ado::Route::Odbc);
    } catch (const ado::Error& e) {
        GTEST_SKIP() << "no ODBC road on this machine: " << e.what();
    }
    CompanyDatabase& db = *opened;
    // Confirms the connection really goes through the ODBC driver and not through the embedded
    // route.
    ASSERT_EQ(f.vars.OCON->driverName(), "QODBC");

    // Fills the work table directly and calls the posting step, without going through a workbook
    // import.
    dbf::Table& purchases = posting_test::openWorkTable(f.ctx, dalvo::purchaseRegister());
    // The quote and semicolon in numero, glosa and rs check that these texts reach the database
    // unchanged over ODBC.
    posting_test::append(purchases, {{"mesv", std::string("03")}, {"t", std::string("02")}, {"vou", 15.0},
                                     {"fecha", posting_test::date(2016, 3, 5)}, {"doc", std::string("01")},
                                     {"numero", std::string("F'1;")}, {"codigo", std::string("PROV01")},
                                     {"neto", 100.0}, {"igv", 18.0}, {"neto7", 2.0}, {"moneda", std::string("D")},
                                     {"tc", 3.25}, {"glosa", std::string("O'Brien; \"x\"")},
                                     {"ctagto", std::string("6011")}, {"ctaimp", std::string("4011")},
                                     {"ctaotr", std::string("4018")}, {"ctatot", std::string("4212")},
                                     {"ruc", std::string("20100070970")}, {"rs", std::string("Prov O'Hara")},
                                     {"tbien", std::string("1")}});
    dalvo::postPurchases(f.ctx);
    dbf::Table& sales = posting_test::openWorkTable(f.ctx, dalvo::salesRegister());
    posting_test::append(sales, {{"mesv", std::string("12")}, {"t", std::string("95")}, {"vou", 7.0},
                                 {"fecha", posting_test::date(2016, 12, 31)}, {"doc", std::string("07")},
                                 {"numero", std::string("NC-2")}, {"rnum", std::string("B-1")},
                                 {"codigo", std::string("CLI01")}, {"neto2", 100.0}, {"igv", 18.0},
                                 {"moneda", std::string("S")}, {"tc", 1.0}, {"ctaing", std::string("7011")},
                                 {"ctaimp", std::string("4011")}, {"ctatot", std::string("1212")}});
    // The sale is a credit note (doc 07), so 1212 is credited and 4011 and 7011 are debited, the
    // reverse of a sale.
    dalvo::postSales(f.ctx);
    // The connection is closed before the database is read back.
    f.vars.OCON->Close();  // nothing is left unwritten behind the ODBC link

    auto lines = db.lines();
    // Four purchase lines plus three sales lines. The 4212 credit of 120 is 100 + 18 + 2.
    ASSERT_EQ(lines.size(), 7u);
    const std::vector<std::tuple<std::string, double, double, std::string>> expected = {
        {"6011", 100, 0, "03"}, {"4011", 18, 0, "03"}, {"4018", 2, 0, "03"}, {"4212", 0, 120, "03"},
        {"1212", 0, 118, "13"}, {"4011", 18, 0, "13"}, {"7011", 100, 0, "13"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // mtv numbering starts at MOTOR10000000 in this fresh database and runs on across both
        // postings.
        EXPECT_EQ(textOf(lines[i]["mtv"]), "MOTOR" + std::to_string(10000000 + i));
        EXPECT_EQ(textOf(lines[i]["cuenta"]), padded(std::get<0>(expected[i]), 10));
        EXPECT_DOUBLE_EQ(numberOf(lines[i]["debe"]), std::get<1>(expected[i]));
        EXPECT_DOUBLE_EQ(numberOf(lines[i]["haber"]), std::get<2>(expected[i]));
        // The sale entered with mesv "12" and t "95" is expected to post with mesv "13".
        EXPECT_EQ(textOf(lines[i]["mesv"]), std::get<3>(expected[i]));
    }
    EXPECT_EQ(textOf(lines[0]["glosa"]), padded("O'Brien; \"x\"", 60));
    EXPECT_EQ(textOf(lines[0]["numero"]), padded("F'1;", 40));
    // The sale's receivable line carries rnum "B-1" as its document number.
    EXPECT_EQ(textOf(lines[4]["numero"]), padded("B-1", 40));
    EXPECT_EQ(textOf(lines[4]["rtdoc"]), "07");
    // The dollar purchase at rate 3.25 gives 100 × 3.25 = 325 in debe03, while debed03 of parent
    // 60 keeps the 100.
    EXPECT_NEAR(db.total("6011", "debe03"), 325, 1e-9);
    EXPECT_NEAR(db.total("60", "debed03"), 100, 1e-9);
    // 120 × 3.25 = 390.
    EXPECT_NEAR(db.total("4212", "haber03"), 390, 1e-9);
    // The sale is in soles at rate 1, so 40 debe13 is the 18 as entered.
    EXPECT_NEAR(db.total("40", "debe13"), 18, 1e-9);
    // (18 + 2) × 3.25 = 65.
    EXPECT_NEAR(db.total("40", "debe03"), 65, 1e-9);
    EXPECT_NEAR(db.total("12", "haber13"), 118, 1e-9);
    // The doubled quote is the SQL way to write O'Hara inside a string literal. COLLATE JET
    // applies the Jet comparison loaded into the SQLite ODBC driver.
    EXPECT_EQ(db.rows("SELECT * FROM zel_pc WHERE rs = 'Prov O''Hara' COLLATE JET").size(), 1u);
    EXPECT_EQ(db.rows("SELECT * FROM zel_pc WHERE rut = 'CLI01' COLLATE JET").size(), 1u);
    // No step of the ODBC run may have reported an error.
    EXPECT_TRUE(f.port.errors.empty());
}

}  // namespace
