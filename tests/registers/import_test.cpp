// The workbook import, end to end: fixture workbooks made by LibreOffice,
// read through the spreadsheet application into the work tables.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "registers/register_layout.h"
#include "registers/workbook_import.h"
#include "support/context_fixture.h"
#include "import_support.h"
#include "support/param_name.h"

namespace {

using import_test::placeWorkbook;
using import_test::stored;
using rt::ErrorChoice;

// One check on the work table: a 1-based record number, a field name, and the text that stored()
// must return for it.
struct Expectation {
    int record;
    const char* field;
    std::string text;
};

// Builds values that exactly fill a field's width: numero is C(40) and glosa is C(60), as the
// structure check below shows.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Every field of every record of the purchase fixture, as stored.
const std::vector<Expectation>& purchaseExpectations() {
    // Built once and returned by reference, so both format instances of the parameterized test
    // share it. Spreadsheet row N becomes record N-1 because row 1 is the header. An empty
    // expected text means the field stays blank as appended. "*****" is how a number too wide for
    // vou N(5,0) is stored: a six-digit voucher cannot fit five characters, while -9999 can.
    static const std::vector<Expectation> cases = {
        // row 2
        {1, "mesv", "03"}, {1, "t", "01"}, {1, "vou", "5"}, {1, "fecha", "20160305"}, {1, "doc", "07"},
        {1, "numero", "12345"}, {1, "fechad", "20160301"},
        {1, "fechav", "20160430"},  // a date with a time of day keeps its day
        {1, "codigo", "PROV01"}, {1, "neto", "100.56"},
        {1, "neto2", "1500.00"},  // "1,500.00": the comma separates thousands
        {1, "neto5", "1.00"},     // "1,5": the comma ends the number
        {1, "neto6", "0.00"},     // "abc"
        {1, "neto8", "-2.50"}, {1, "igv", "18.01"}, {1, "neto3", ""}, {1, "neto4", "0.00"},
        {1, "neto7", "12.50"}, {1, "moneda", "D"}, {1, "tc", "3.2500000"}, {1, "glosa", "123.00"},
        {1, "ctagto", "42"}, {1, "ctaimp", "40.11.01"}, {1, "ctaotr", "61"}, {1, "ctatot", "-3"},
        {1, "cc", "CC1"}, {1, "pre", "P"}, {1, "rdoc", "01"}, {1, "rnum", "F001-1"}, {1, "rfec", "20160315"},
        {1, "snumero", "77"}, {1, "sfecha", "19160315"}, {1, "ruc", "20123456789"},
        {1, "rs", "Comercial Andina S.A.C."}, {1, "tipo", ""}, {1, "tdoci", "6"}, {1, "mpago", "8"},
        {1, "ape1", "Perez"}, {1, "ape2", "Nu\xa4" "ez"}, {1, "nombre", "Ana"}, {1, "tbien", "1"},
        // row 3
        {2, "mesv", "03"},  // "5/3/2016" typed as text: its month
        {2, "t", "02"}, {2, "vou", "*****"}, {2, "fecha", "20160305"}, {2, "doc", "7"},
        {2, "numero", repeat('N', 40)}, {2, "neto", "1234.50"}, {2, "glosa", repeat('G', 60)},
        {2, "ctagto", "6011"}, {2, "codigo", ""}, {2, "neto2", ""}, {2, "tc", ""}, {2, "fechad", ""},
        // row 4
        {3, "t", ""}, {3, "vou", "12"},
        {3, "fecha", "20160709"}, {3, "mesv", "07"},  // a date with a time of day
        {3, "neto", ""}, {3, "igv", ""},              // error values, left as appended
        {3, "neto2", "2.00"},
        // row 5
        {4, "t", "fi"}, {4, "vou", "-9999"}, {4, "fecha", ""}, {4, "mesv", "00"}, {4, "doc", "05"},
        {4, "glosa", "31/12/2016"},
        // row 6
        {5, "t", "X"}, {5, "mesv", ""}, {5, "vou", ""}, {5, "fecha", ""}, {5, "glosa", ""},
    };
    // The row-5 value "fi" is lower case, so it does not end the rows; the "  FIN" in row 7 does.
    return cases;
}

// The shared fixture supplies the working folder, the work areas, and a port that records alerts
// and error reports and answers them from f.port.choices.
class WorkbookImport : public ::testing::Test {
protected:
    testing_support::ContextFixture f;

    // Returns null when no table is open under that alias; several tests rely on that to show a
    // table was never created.
    dbf::Table* workTable(const char* name = "compraxls") { return f.areas.get(name); }

    // Each check moves to its record first, so cases may be listed in any order and may revisit
    // records.
    void expectRecords(dbf::Table& table, const std::vector<Expectation>& cases) {
        for (const auto& c : cases) {
            table.go(static_cast<std::uint32_t>(c.record));
            EXPECT_EQ(stored(table, c.field), c.text) << "record " << c.record << ", field " << c.field;
        }
    }
};

// The parameter is the workbook extension, so the same fixture is read both from the .xlsx and
// from the .xls file.
class PurchaseWorkbook : public WorkbookImport, public ::testing::WithParamInterface<const char*> {};

TEST_P(PurchaseWorkbook, EveryFieldAsStored) {
    const std::string ext = GetParam();
    placeWorkbook(f.dir.path(), "purchase." + ext, "compraAPP." + ext);

    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));

    dbf::Table* table = workTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(f.areas.current(), table);
    // Only rows 2 to 6 become records; the work table stays current and positioned on its last
    // record.
    EXPECT_EQ(table->recCount(), 5u);  // rows 2 to 6; "  FIN" in row 7 ends the rows
    EXPECT_EQ(table->recNo(), 5u);     // left on its last record
    expectRecords(*table, purchaseExpectations());
    EXPECT_TRUE(f.port.alerts.empty());
}

// Three faulty cells produce four reports, because answering Retry makes the #DIV/0! cell be read
// and reported a second time. Every report here offers both Retry and Default, unlike the
// Quit-only reports from a workbook that cannot be opened.
TEST_P(PurchaseWorkbook, WidthAndErrorValuesGoToTheErrorHandler) {
    const std::string ext = GetParam();
    placeWorkbook(f.dir.path(), "purchase." + ext, "compraAPP." + ext);
    // Default on the voucher number 123456, Retry then Default on #DIV/0!, Default on #N/A.
    f.port.choices = {ErrorChoice::Default, ErrorChoice::Retry, ErrorChoice::Default, ErrorChoice::Default};

    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));

    ASSERT_EQ(f.port.errors.size(), 4u);
    for (const auto& e : f.port.errors) {
        EXPECT_TRUE(e.allowRetry);
        EXPECT_TRUE(e.allowDefault);
    }
    // The retried cell is read again and reported again.
    for (int i : {1, 2}) {
        // The report names the sheet, the row and the column letter, so the user can find the
        // cell.
        EXPECT_NE(f.port.errors[i].text.find("#DIV/0!"), std::string::npos) << f.port.errors[i].text;
        EXPECT_NE(f.port.errors[i].text.find("row 4, column I"), std::string::npos) << f.port.errors[i].text;
        EXPECT_NE(f.port.errors[i].text.find("Compras"), std::string::npos) << f.port.errors[i].text;
    }
    EXPECT_NE(f.port.errors[3].text.find("#N/A"), std::string::npos);
    EXPECT_NE(f.port.errors[3].text.find("row 4, column N"), std::string::npos);

    dbf::Table* table = workTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->recCount(), 5u);
    // After Default, the too-wide voucher still reads as asterisks, and the error cells stay
    // blank, the same as in the unanswered run.
    expectRecords(*table, {{2, "vou", "*****"}, {2, "fecha", "20160305"}, {3, "neto", ""}, {3, "neto2", "2.00"},
                           {3, "igv", ""}, {4, "vou", "-9999"}});
}

INSTANTIATE_TEST_SUITE_P(BothFormats, PurchaseWorkbook, ::testing::Values("xlsx", "xls"),
                         [](const auto& info) { return std::string(info.param); });

// The table is closed, then read by the Python dbf package in a separate process with code page
// cp437. The first line of output is the structure; each following line is one record.
TEST_F(WorkbookImport, WorkTableReadByAnotherDbfReader) {
    placeWorkbook(f.dir.path(), "purchase.xls", "compraAPP.xls");
    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    f.areas.close("compraxls");

    const auto script = f.dir / "read.py";
    std::ofstream(script) << "import dbf, sys\n"
                             "t = dbf.Table(sys.argv[1], codepage='cp437')\n"
                             "t.open(dbf.READ_ONLY)\n"
                             "print(t.structure())\n"
                             "for r in t:\n"
                             "    print(repr(r.t), repr(r.vou), r.fecha, repr(r.mesv), repr(r.neto2), repr(r.tc),"
                             " repr(r.glosa.rstrip()), repr(r.ape2.rstrip()))\n";
    std::string out;
    // A non-zero exit fails the test and shows the captured output, which includes any Python
    // traceback.
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) + " " + script.string() + " " +
                                              (f.dir / "compraxls.dbf").string(),
                                          &out),
              0)
        << out;
    std::istringstream lines(out);
    std::string structure;
    std::getline(lines, structure);
    // 41 fields, in order, with their types and widths.
    EXPECT_NE(structure.find("'mesv C(2)', 't C(2)', 'vou N(5,0)', 'fecha D', 'doc C(2)', 'numero C(40)'"),
              std::string::npos)
        << structure;
    EXPECT_NE(structure.find("'neto8 N(17,2)', 'moneda C(1)', 'tc N(12,7)', 'glosa C(60)'"), std::string::npos)
        << structure;
    EXPECT_NE(structure.find("'tbien C(1)']"), std::string::npos) << structure;
    std::vector<std::string> records;
    for (std::string line; std::getline(lines, line);) records.push_back(line);
    ASSERT_EQ(records.size(), 5u) << out;
    // Row 2 read back: neto2 as the float 1500.0, tc as 3.25, and the one non-ASCII surname byte
    // decoded through cp437.
    EXPECT_EQ(records[0], "'01' 5 2016-03-05 '03' 1500.0 3.25 '123.00' 'Nuñez'");
    // Row 4 read back: t comes back as two blanks because character fields are padded, and the
    // blank numeric tc reads as None rather than 0.
    EXPECT_EQ(records[2], "'  ' 12 2016-07-09 '07' 2.0 None '' ''") << out;
}

// A register saved by openpyxl: its formulas come without their values and
// read as empty cells, so their fields stay as appended, and every row is
// imported.
TEST_F(WorkbookImport, FormulasSavedWithoutTheirValuesLeaveTheirFieldsEmpty) {
    placeWorkbook(f.dir.path(), "formulas.xlsx", "compraAPP.xlsx");
    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    EXPECT_TRUE(f.port.errors.empty());
    dbf::Table* table = workTable();
    ASSERT_NE(table, nullptr);
    // Every row is imported even though the formula cells read as empty.
    EXPECT_EQ(table->recCount(), 2u);
    expectRecords(*table, {{1, "t", "01"}, {1, "vou", "5"}, {1, "fecha", "20160305"}, {1, "numero", "F001-5"},
                           {1, "neto2", "100.00"}, {1, "neto", ""}, {1, "igv", ""}, {2, "t", "02"}, {2, "vou", "6"},
                           {2, "neto2", "250.50"}, {2, "neto", ""}, {2, "igv", ""}});
}

// Both formats run inside one fixture. Each workbook is removed after its import so that only one
// candidate file is present for the next pass.
TEST_F(WorkbookImport, SalesWorkbook) {
    for (const char* ext : {"xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        placeWorkbook(f.dir.path(), std::string("sales.") + ext, std::string("ventaAPP.") + ext);
        ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::salesRegister()));
        std::filesystem::remove(f.dir / (std::string("ventaAPP.") + ext));

        dbf::Table* table = workTable("ventaxls");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(f.areas.current(), table);
        ASSERT_EQ(table->recCount(), 2u);
        // The sales work table has 38 fields against the purchase table's 41, and its own alias,
        // ventaxls.
        EXPECT_EQ(table->structure().size(), 38u);
        expectRecords(*table, {
            {1, "mesv", "11"}, {1, "t", "03"}, {1, "vou", "10"}, {1, "fecha", "20161120"}, {1, "doc", "07"},
            {1, "numero", "B001-77"}, {1, "fechad", "20161119"}, {1, "fechav", "20161219"}, {1, "codigo", "CLI9"},
            {1, "neto", "1.00"}, {1, "neto2", "100.00"}, {1, "neto3", "3.00"}, {1, "neto4", "4.00"},
            {1, "neto5", "5.00"}, {1, "igv", "18.00"}, {1, "neto6", "6.13"}, {1, "moneda", "S"},
            {1, "tc", "3.3000000"}, {1, "glosa", "55.00"}, {1, "ctaing", "7011"}, {1, "ctaimp", "40111"},
            {1, "ctaotr", "4019"}, {1, "ctatot", "1212"}, {1, "cc", "C2"}, {1, "pre", "PR"}, {1, "rdoc", "01"},
            {1, "rnum", "F001-9"}, {1, "rfec", "20161001"}, {1, "snumero", ""}, {1, "sfecha", ""},
            {1, "ruc", "20555555551"}, {1, "rs", "Cliente Uno"}, {1, "tipo", "J"}, {1, "tdoci", "6"},
            {1, "mpago", "003"}, {1, "ape1", "Rojas"}, {1, "ape2", "Vega"}, {1, "nombre", "Luis"},
            {2, "t", "05"}, {2, "fecha", "20170201"}, {2, "mesv", "02"}, {2, "neto2", "2000.10"},
            {2, "snumero", ""}, {2, "sfecha", ""},
        });
        // The purchase work table is not touched.
        EXPECT_EQ(workTable("compraxls"), nullptr);
    }
}

// One fixture workbook, and the field t of each record expected from it, in order; an empty list
// means no records at all.
struct StopCase {
    const char* fixture;
    std::vector<std::string> origins;  // field t of each imported record
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.fixture; }

class RowsEnd : public WorkbookImport, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RowsEnd, AtTheRightRow) {
    const StopCase& c = GetParam();
    const std::string name = c.fixture;
    // The target file keeps the fixture's extension, because the import looks for compraAPP with
    // either extension.
    const std::string ext = name.substr(name.rfind('.') + 1);
    placeWorkbook(f.dir.path(), name, "compraAPP." + ext);

    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));

    dbf::Table* table = workTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->recCount(), c.origins.size());
    for (std::size_t i = 0; i < c.origins.size(); ++i) {
        table->go(static_cast<std::uint32_t>(i + 1));
        EXPECT_EQ(stored(*table, "t"), c.origins[i]) << "record " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RowsEnd,
    ::testing::Values(StopCase{"stop_fin.xlsx", {"01", "02"}}, StopCase{"stop_final.xlsx", {"01", "02"}},
                      StopCase{"stop_blank_fin.xlsx", {"01", "02"}}, StopCase{"stop_empty_a.xlsx", {"01", "02"}},
                      // "Fin", "FI", a number and a date never end the rows
                      StopCase{"no_stop.xlsx", {"Fi", "FI", "03", "02"}},
                      // used range rows 2 to 5: four rows, so the rows read are 2 to 4
                      StopCase{"from_row2.xlsx", {"h1", "01", "02"}},
                      StopCase{"header_only.xlsx", {}},
                      // the active sheet is the second of three
                      StopCase{"multi_sheet.xlsx", {"01", "02"}}, StopCase{"multi_sheet.xls", {"01", "02"}}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return testing_support::paramName(info.param.fixture); });

// The work table is flushed before its write time is taken, so any write by the failing import
// would show as a changed time. A file named compraAPP without an extension must not count as a
// workbook.
TEST_F(WorkbookImport, NoWorkbookLeavesTheWorkTableAlone) {
    placeWorkbook(f.dir.path(), "stop_fin.xlsx", "compraAPP.xlsx");
    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    f.areas.get("compraxls")->flush();
    std::filesystem::remove(f.dir / "compraAPP.xlsx");
    std::ofstream(f.dir / "compraAPP") << "a file without extension does not count";
    const auto before = std::filesystem::last_write_time(f.dir / "compraxls.dbf");
    const dbf::Table* open = workTable();

    EXPECT_FALSE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));

    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, "Primero ingresar data en Excel");
    EXPECT_EQ(f.port.alerts[0].title, "Alert");
    EXPECT_TRUE(f.port.errors.empty());
    // The same table object remains open with its two records: the failed import neither closes it
    // nor recreates it.
    ASSERT_EQ(workTable(), open);  // still open, the same table
    EXPECT_EQ(workTable()->recCount(), 2u);
    EXPECT_EQ(std::filesystem::last_write_time(f.dir / "compraxls.dbf"), before);
}

// With no workbook, no work table is created, either on disk or in the work areas.
TEST_F(WorkbookImport, NoWorkbookAndNoWorkTable) {
    EXPECT_FALSE(dalvo::importWorkbook(f.ctx, dalvo::salesRegister()));
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, "Primero ingresar data en Excel");
    EXPECT_FALSE(std::filesystem::exists(f.dir / "ventaxls.dbf"));
    EXPECT_EQ(workTable("ventaxls"), nullptr);
}

// The second import leaves only the rows of the second workbook: four records instead of five. The
// first record comes from no_stop.xlsx.
TEST_F(WorkbookImport, SecondImportReplacesTheRows) {
    placeWorkbook(f.dir.path(), "purchase.xlsx", "compraAPP.xlsx");
    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    ASSERT_EQ(workTable()->recCount(), 5u);

    placeWorkbook(f.dir.path(), "no_stop.xlsx", "compraAPP.xlsx");
    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    dbf::Table* table = workTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->recCount(), 4u);
    table->goTop();
    EXPECT_EQ(stored(*table, "t"), "Fi");
    EXPECT_EQ(stored(*table, "vou"), "1");
}

// A stale compraxls.dbf with a single field, left open shared under the work alias while another
// table is current. The import must close it, recreate it with the full 41 fields, and leave it
// current.
TEST_F(WorkbookImport, WorkTableLeftOpenSharedIsClosedAndRecreated) {
    placeWorkbook(f.dir.path(), "stop_fin.xlsx", "compraAPP.xlsx");
    dbf::createTable(f.dir / "compraxls.dbf", {{"old", 'C', 3, 0}});
    dbf::createTable(f.dir / "plan.dbf", {{"cuenta", 'C', 10, 0}});
    ASSERT_NE(f.areas.open("compraxls", f.dir / "compraxls.dbf", {dbf::Share::Shared, false, false}), nullptr);
    f.areas.open("plan", f.dir / "plan.dbf", {dbf::Share::Exclusive, false, false});  // another table current

    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    dbf::Table* table = workTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(f.areas.current(), table);
    EXPECT_EQ(table->structure().size(), 41u);
    EXPECT_EQ(table->recCount(), 2u);
}

// With both extensions present, the file with the later write time is the one read. The .xls (five
// records) is newer first; then the .xlsx (two records) is moved an hour ahead. The errors are
// cleared because the purchase fixture raises reports of its own.
TEST_F(WorkbookImport, EitherExtensionIsAWorkbook) {
    // With both present, the spreadsheet application opens the one saved last.
    placeWorkbook(f.dir.path(), "purchase.xls", "compraAPP.xls");
    placeWorkbook(f.dir.path(), "stop_fin.xlsx", "compraAPP.xlsx");
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(f.dir / "compraAPP.xls", now);
    std::filesystem::last_write_time(f.dir / "compraAPP.xlsx", now - std::chrono::hours(1));
    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    EXPECT_EQ(workTable()->recCount(), 5u);

    std::filesystem::last_write_time(f.dir / "compraAPP.xlsx", now + std::chrono::hours(1));
    f.port.errors.clear();
    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()));
    EXPECT_EQ(workTable()->recCount(), 2u);
}

// The Routine names the running routine, which then appears in the report text. A workbook that
// cannot be opened gives a Quit-only report and ends the run with QuitRequested. The work table is
// already recreated empty by then, so recreation happens before the workbook is opened.
TEST_F(WorkbookImport, BrokenWorkbookEndsTheRunAfterTheWorkTableIsRecreated) {
    std::ofstream(f.dir / "compraAPP.xlsx") << "not a workbook";
    rt::Routine routine(f.errors, "I_COMPRA");

    EXPECT_THROW(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()), rt::QuitRequested);

    ASSERT_EQ(f.port.errors.size(), 1u);
    EXPECT_FALSE(f.port.errors[0].allowRetry);
    EXPECT_FALSE(f.port.errors[0].allowDefault);
    EXPECT_NE(f.port.errors[0].title.find("EXCEL"), std::string::npos);
    EXPECT_NE(f.port.errors[0].text.find("I_COMPRA"), std::string::npos);
    dbf::Table* table = workTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->recCount(), 0u);
    EXPECT_EQ(table->structure().size(), 41u);
}

// A hostile .xls (a sector chain that loops) is a workbook that cannot be
// opened: the Quit-only report, not a crash.
TEST_F(WorkbookImport, LoopingXlsEndsTheRunWithTheQuitOnlyReport) {
    // Copied from the spreadsheet reader's own fixtures rather than the register fixtures that
    // placeWorkbook uses.
    std::filesystem::copy_file(std::filesystem::path(DALVO_SOURCE_DIR) / "tests/fixtures/excel/looping_fat.xls",
                               f.dir / "compraAPP.xls");
    rt::Routine routine(f.errors, "I_COMPRA");

    EXPECT_THROW(dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister()), rt::QuitRequested);

    ASSERT_EQ(f.port.errors.size(), 1u);
    EXPECT_FALSE(f.port.errors[0].allowRetry);
    EXPECT_FALSE(f.port.errors[0].allowDefault);
    // The report carries the reader's reason and the call that failed, not just a generic message.
    EXPECT_NE(f.port.errors[0].text.find("looping"), std::string::npos) << f.port.errors[0].text;
    EXPECT_NE(f.port.errors[0].text.find("Workbooks:Open"), std::string::npos) << f.port.errors[0].text;
    ASSERT_NE(workTable(), nullptr);
    EXPECT_EQ(workTable()->recCount(), 0u);
}

}  // namespace
