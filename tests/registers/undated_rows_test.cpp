// Rows without a real voucher date: neither their lines nor their totals are
// posted, each is reported by its workbook row and voucher-date cell, and the
// lines and the account totals of the rows posted agree.
#include <gtest/gtest.h>

#include <fstream>

#include "posting_support.h"
#include "registers/register_dates.h"
#include "registers/purchase_posting.h"
#include "registers/register_imports.h"
#include "registers/register_layout.h"
#include "registers/sales_posting.h"
#include "support/temp_dir.h"

using namespace posting_test;

namespace {

// The sum over the fourteen posting months of one side of an account's
// totals, and the sum of that side over the lines of the account (a parent
// account: of every account under it).
struct Agreement {
    // totals adds one side over the fourteen monthly total columns; lines adds the same side over
    // the matching rows of zel_vou; expectLinesAndTotalsAgree requires the two to be within 1e-9.
    double totals = 0, lines = 0;
};

// Reads both sums for one side, "debe" or "haber", of one account; months 0 to 13 cover the
// opening month 00 and the closing month 13 as well as the twelve calendar months.
Agreement sideOf(CompanyDatabase& db, const std::string& account, const std::string& side) {
    Agreement a;
    for (int m = 0; m <= 13; ++m) {
        char column[16];
        // Builds the total column name from the side and a two-digit month, e.g. side "haber" and
        // m 13 give "haber13"; the 16-byte buffer holds that and its terminator.
        std::snprintf(column, sizeof column, "%s%02d", side.c_str(), m);
        a.totals += db.total(account, column);
    }
    // Matches by prefix, so account "60" also sums the lines of "6011"; this is how a parent's
    // total is checked against every line under it. coalesce turns "no matching line" into 0, so
    // an account with no lines must have all-zero totals. The accounts passed here are fixed digit
    // strings spliced into the SQL text.
    const auto rows = db.rows("SELECT coalesce(sum(" + side + "), 0) AS v FROM zel_vou WHERE substr(cuenta, 1, " +
                              std::to_string(account.size()) + ") = '" + account + "'");
    // An aggregate query without GROUP BY always returns exactly one row, so at(0) has a row to
    // read.
    a.lines = numberOf(rows.at(0).at("v"));
    return a;
}

// Checks both sides of each account listed, parents included, and names the account and side in
// any failure.
void expectLinesAndTotalsAgree(CompanyDatabase& db, const std::vector<std::string>& accounts) {
    for (const auto& account : accounts) {
        for (const char* side : {"debe", "haber"}) {
            const Agreement a = sideOf(db, account, side);
            EXPECT_NEAR(a.totals, a.lines, 1e-9) << account << " " << side;
        }
    }
}

// Exactly two digits from 00 to 13 count; anything from 14 upward, blank-padded forms, one or
// three characters, the empty text and non-digits are all rejected.
TEST(PostingMonth, OnlyTheFourteenMonthsTheChartKeepsArePostingMonths) {
    for (const char* month : {"00", "01", "09", "10", "12", "13"}) EXPECT_TRUE(dalvo::isPostingMonth(month)) << month;
    for (const char* month : {"14", "19", "20", "99", "0 ", " 1", "  ", "/3", "1", "013", "", "0a", "1-"})
        EXPECT_FALSE(dalvo::isPostingMonth(month)) << month;
}

// One register at the level of its work table: a row with a voucher date,
// one without (the import leaves the month text of an unreadable date), one
// with a date again.
struct RegisterCase {
    // Used by PrintTo and by the instantiation's name generator, so the case shows up by this name
    // in test output.
    const char* name;
    // Returns the layout of the register's work table that openWorkTable opens.
    const dalvo::RegisterLayout& (*layout)();
    // Runs the whole posting of the register from its work table.
    void (*post)(dalvo::Context&);
    // Base record every appended row starts from; each test overrides vou, fecha, mesv and
    // sometimes codigo.
    Record row;
    // Accounts whose lines and totals must agree after posting, each paired with its two-character
    // parent.
    std::vector<std::string> accounts;
};

// Lets gtest print a RegisterCase by its name instead of by its raw bytes.
void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

class UndatedRow : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(UndatedRow, IsReportedSkippedOnDefaultAndTheRestPosted) {
    const RegisterCase& c = GetParam();
    testing_support::ContextFixture f;
    CompanyDatabase db{f.dir.path(), f.vars};
    dbf::Table& table = openWorkTable(f.ctx, c.layout());
    // Appends one record with its own voucher number and a codigo of "UNDATED" plus that number,
    // e.g. vou 2 gives "UNDATED2", so the person each row creates can be found in zel_pc.
    const auto row = [&](double vou, rt::Date when, const char* month) {
        append(table, with(c.row, {{"vou", vou}, {"fecha", when}, {"mesv", std::string(month)},
                                   {"codigo", "UNDATED" + std::to_string(static_cast<int>(vou))}}));
    };
    row(1, date(2016, 3, 5), "03");
    // rt::Date() is an empty date; the month text "02" is still a valid posting month, so it is
    // the missing date alone that must stop this row.
    row(2, rt::Date(), "02");
    row(3, date(2016, 4, 1), "04");
    c.post(f.ctx);

    // Only the second record is reported. The expected text names it as workbook row 3 and cell
    // C3, one row below its position in the work table.
    ASSERT_EQ(f.port.errors.size(), 1u);
    EXPECT_NE(f.port.errors[0].text.find("Row 3: the voucher date in cell C3 is no date of the calendar; the "
                                         "document is not posted"),
              std::string::npos)
        << f.port.errors[0].text;
    // The report offers a default; the expectations below show the run went on past it and posted
    // the third record.
    EXPECT_TRUE(f.port.errors[0].allowDefault);
    EXPECT_EQ(db.rows("SELECT id FROM zel_vou WHERE vou = 2").size(), 0u);
    // Three lines for each posted record, one for each of the three account fields in the base
    // row.
    EXPECT_EQ(db.rows("SELECT id FROM zel_vou WHERE vou = 1").size(), 3u);
    EXPECT_EQ(db.rows("SELECT id FROM zel_vou WHERE vou = 3").size(), 3u);
    // Nothing of the row: not even its person.
    const auto persons = db.rows("SELECT rtrim(rut) AS rut FROM zel_pc WHERE rut LIKE 'UNDATED%' ORDER BY rut");
    // rtrim strips any trailing blanks from rut so it can be compared with plain text; UNDATED2
    // must be absent because the skipped row creates no person.
    ASSERT_EQ(persons.size(), 2u);
    EXPECT_EQ(textOf(persons[0].at("rut")), "UNDATED1");
    EXPECT_EQ(textOf(persons[1].at("rut")), "UNDATED3");
    expectLinesAndTotalsAgree(db, c.accounts);
    // The single end-of-run alert shows the posting ran to its end despite the skipped row.
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, " Proceso Terminado");
}

TEST_P(UndatedRow, QuitOnTheReportEndsTheRunWithNothingOfTheRow) {
    const RegisterCase& c = GetParam();
    testing_support::ContextFixture f;
    CompanyDatabase db{f.dir.path(), f.vars};
    dbf::Table& table = openWorkTable(f.ctx, c.layout());
    // The undated record comes first, and its month text "0" is not a posting month either.
    append(table, with(c.row, {{"vou", 1.0}, {"fecha", rt::Date()}, {"mesv", std::string("0")}}));
    append(table, with(c.row, {{"vou", 2.0}, {"fecha", date(2016, 3, 5)}, {"mesv", std::string("03")}}));
    // Quit is queued as the answer to the first error report; the posting throws QuitRequested
    // from that report, so the dated record after it is never posted and no line at all is
    // written.
    f.port.choices = {rt::ErrorChoice::Quit};
    EXPECT_THROW(c.post(f.ctx), rt::QuitRequested);
    EXPECT_TRUE(db.lines().empty());
}

// Purchase wraps postPurchases in a lambda while sales passes postSales directly. Both bases carry
// an amount of 100 and tax of 18 in currency S at rate 1, on three accounts whose parents are
// listed with them.
INSTANTIATE_TEST_SUITE_P(
    Registers, UndatedRow,
    ::testing::Values(RegisterCase{"purchase", dalvo::purchaseRegister,
                                   [](dalvo::Context& ctx) { dalvo::postPurchases(ctx); },
                                   {{"t", std::string("02")}, {"doc", std::string("01")},
                                    {"neto", 100.0}, {"igv", 18.0},
                                    {"moneda", std::string("S")}, {"tc", 1.0}, {"ctagto", std::string("6011")},
                                    {"ctaimp", std::string("4011")}, {"ctatot", std::string("4212")}},
                                   {"6011", "60", "4011", "40", "4212", "42"}},
                      RegisterCase{"sales", dalvo::salesRegister, dalvo::postSales,
                                   {{"t", std::string("01")}, {"doc", std::string("01")},
                                    {"neto2", 100.0}, {"igv", 18.0},
                                    {"moneda", std::string("S")}, {"tc", 1.0}, {"ctaing", std::string("7011")},
                                    {"ctaimp", std::string("4011")}, {"ctatot", std::string("1212")}},
                                   {"7011", "70", "4011", "40", "1212", "12"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A purchase workbook written by another program (openpyxl), its voucher-date
// cells holding what no calendar has: the text 31/02/2016, date-formatted
// cells holding NaN, INF, TRUE and the serial 9.99e15, between two rows with
// real dates (a date cell and the text 20/03/2016).
void writeWorkbook(const std::filesystem::path& file) {
    // The script is written beside the workbook so both live in the fixture's temporary directory.
    const auto script = file.parent_path() / "make_undated.py";
    {
        std::ofstream py(script);
        // The script writes a 40-column header row, then seven data rows at workbook rows 2 to 8
        // with vou equal to the row number and the date in column C. NaN and INF are saved as 0
        // and then replaced by editing the sheet's XML inside the zip, asserting exactly one
        // replacement per cell. A date format is applied to every non-text date and to the NaN and
        // INF cells, so the two date strings stay plain text cells.
        py << R"(import openpyxl, re, sys, zipfile, datetime
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['Vou.Origen '] + ['x'] * 39)
nan_rows = {}
dates = [datetime.date(2016, 3, 5), '31/02/2016', 'NaN', 'INF', True, 9.99e15, '20/03/2016']
for i, when in enumerate(dates):
    r = i + 2
    row = [''] * 40
    row[0] = '02'; row[1] = r; row[3] = '01'; row[7] = 'P%d' % r
    row[8] = 100; row[13] = 18; row[17] = 'S'; row[18] = 1
    row[20] = '6011'; row[21] = '4011'; row[23] = '4212'; row[31] = '20100070970'; row[32] = 'Proveedor %d' % r
    if when in ('NaN', 'INF'):
        nan_rows[r] = when
        row[2] = 0
    else:
        row[2] = when
    ws.append([v if v != '' else None for v in row])
    if not isinstance(when, str) or when in ('NaN', 'INF'):
        ws.cell(row=r, column=3).number_format = 'DD/MM/YYYY'
wb.save(sys.argv[1] + '.tmp')
# openpyxl cannot store NaN or INF: put them into the saved sheet.
with zipfile.ZipFile(sys.argv[1] + '.tmp') as src, zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == 'xl/worksheets/sheet1.xml':
            text = data.decode('utf-8')
            for r, value in nan_rows.items():
                text, n = re.subn(r'(<c r="C%d"[^>]*>)<v>0</v>' % r, r'\g<1><v>%s</v>' % value, text)
                assert n == 1, r
            data = text.encode('utf-8')
        out.writestr(item, data)
)";
    }
    // 2>&1 sends the script's error output into out, which is shown if the command exits with
    // anything but 0.
    std::string out;
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) + " " + script.string() + " " +
                                              file.string() + " 2>&1",
                                          &out),
              0)
        << out;
}

TEST(UndatedRows, AWorkbookOfAnotherProgramPostsOnlyItsDatedRowsAndNamesEveryOther) {
    testing_support::ContextFixture f;
    CompanyDatabase db{f.dir.path(), f.vars};
    // I_COMPRA is given no path; it is run on the fixture context, whose directory holds the
    // workbook under this name.
    writeWorkbook(f.dir / "compraAPP.xlsx");
    dalvo::I_COMPRA(f.ctx);

    std::vector<std::string> reported;
    for (const auto& error : f.port.errors) reported.push_back(error.text);
    // Rows 3 to 7 hold 31/02/2016, NaN, INF, TRUE and 9.99e15, and each gets exactly one report,
    // in row order.
    ASSERT_EQ(reported.size(), 5u);
    // row - 3 maps workbook row 3 to the first report and row 7 to the fifth.
    for (int row = 3; row <= 7; ++row) {
        const std::string r = std::to_string(row);
        EXPECT_NE(reported[static_cast<std::size_t>(row - 3)].find("Row " + r + ": the voucher date in cell C" + r +
                                                                   " is no date of the calendar"),
                  std::string::npos)
            << reported[static_cast<std::size_t>(row - 3)];
    }
    // One distinct row per posted document: only the dated rows 2 and 8 may appear, since vou
    // equals the workbook row.
    const auto posted = db.rows("SELECT DISTINCT vou, fecha, mesv FROM zel_vou ORDER BY vou");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_DOUBLE_EQ(numberOf(posted[0].at("vou")), 2);
    // The date cell of row 2 and the text 20/03/2016 of row 8 both come out as dd/mm/yyyy text.
    EXPECT_EQ(textOf(posted[0].at("fecha")), "05/03/2016");
    EXPECT_DOUBLE_EQ(numberOf(posted[1].at("vou")), 8);
    EXPECT_EQ(textOf(posted[1].at("fecha")), "20/03/2016");
    // Two posted documents times three accounts each.
    EXPECT_EQ(db.lines().size(), 6u);
    // Both documents post 100 to 6011 in month 03 at rate 1, so the debit total is 2 × 100 = 200.
    EXPECT_DOUBLE_EQ(db.total("6011", "debe03"), 200);
    expectLinesAndTotalsAgree(db, {"6011", "60", "4011", "40", "4212", "42"});
}

}  // namespace
