// The template writers: the written workbook read back by openpyxl and by
// LibreOffice, and the shell call that opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "registers/register_layout.h"
#include "registers/workbook_templates.h"
#include "support/context_fixture.h"
#include "import_support.h"

namespace {

// The shell opens "excel.exe" workbooks of the process's current folder,
// which is the working folder in the program; here it is the test's folder
// while the test runs.
class CurrentFolder {
public:
    // Saves the current folder before switching to `folder`, so the destructor can go back to it;
    // tests that build this after the temporary folder exists run the writers inside that folder.
    explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() {
        // The error_code overload keeps a failed return from throwing out of a destructor; the
        // folder then simply stays changed.
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }

private:
    std::filesystem::path previous_;
};

// Filled only from the tagged lines the openpyxl script prints; anything the script does not
// report stays empty or zero.
struct TemplateContent {
    std::vector<std::string> sheets;
    std::map<int, std::string> headers;   // row 1, by column
    std::map<int, double> widths;         // columns given a width
    // openpyxl's max_row of the first sheet; 1 means the sheet holds the header row and nothing
    // below it.
    int maxRow = 0;
};

// Reads the template with openpyxl.
TemplateContent readWithOpenpyxl(const std::filesystem::path& file, const std::filesystem::path& scratch) {
    // The script is rewritten on every call, into the scratch folder, which is the test's
    // temporary folder.
    const auto script = scratch / "read_template.py";
    // Each output line is a tag letter, a bar, bar-separated fields and a closing bar, e.g.
    // "H|3|Glosa|" or "W|3|9.140625|"; %r prints the width as Python's repr, which std::stod can
    // read back.
    std::ofstream(script) << "import openpyxl, sys\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "print('S|' + '|'.join(wb.sheetnames) + '|')\n"
                             "ws = wb.worksheets[0]\n"
                             "print('R|%d|' % ws.max_row)\n"
                             "for c in ws[1]:\n"
                             "    if c.value is not None:\n"
                             "        print('H|%d|%s|' % (c.column, c.value))\n"
                             "for d in ws.column_dimensions.values():\n"
                             "    if d.customWidth:\n"
                             "        for col in range(d.min, d.max + 1):\n"
                             "            print('W|%d|%r|' % (col, d.width))\n";
    std::string out;
    // The script's standard output lands in `out`; a non-zero status fails the test but parsing
    // still goes on with whatever was printed.
    const int status = testing_support::runCommand(
        std::string(testing_support::systemPython()) + " " + script.string() + " " + file.string(), &out);
    EXPECT_EQ(status, 0) << out;
    TemplateContent content;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Lines that do not follow the tag format, such as warnings, are too short or lack the
        // closing bar and are skipped.
        if (line.size() < 3 || line.back() != '|') continue;
        // Drops the tag, its bar and the closing bar: "H|3|Glosa|" gives "3|Glosa".
        const std::string body = line.substr(2, line.size() - 3);
        // Position of the first bar inside the body; only H and W lines use it, splitting
        // "3|Glosa" into 3 and "Glosa".
        const auto bar = body.find('|');
        if (line[0] == 'S') {
            std::istringstream names(body);
            for (std::string n; std::getline(names, n, '|');) content.sheets.push_back(n);
        } else if (line[0] == 'R') {
            content.maxRow = std::stoi(body);
        } else if (line[0] == 'H') {
            // Everything after the first bar is the header, trailing spaces included, so "Cta IGV
            // " comes back unchanged.
            content.headers[std::stoi(body.substr(0, bar))] = body.substr(bar + 1);
        } else if (line[0] == 'W') {
            // A column range in openpyxl gives one W line per column, so each covered column gets
            // its own entry here.
            content.widths[std::stoi(body.substr(0, bar))] = std::stod(body.substr(bar + 1));
        }
    }
    return content;
}

// The first row of the workbook as LibreOffice converts it to CSV.
std::string firstCsvLineByLibreOffice(const std::filesystem::path& file, const std::filesystem::path& scratch) {
    // LibreOffice writes its CSV into this subfolder, named after the workbook's stem.
    const auto out = scratch / "csv";
    std::filesystem::create_directories(out);
    std::string log;
    // The user installation points at a profile of its own under the scratch folder, so the
    // conversion does not use the profile of whoever runs the tests.
    const int status = testing_support::runCommand(
        "soffice -env:UserInstallation=file://" + (scratch / "lo-profile").string() +
            " --headless --convert-to csv --outdir " + out.string() + " " + file.string(),
        &log);
    EXPECT_EQ(status, 0) << log;
    // For "compraAPP.xlsx" the converter writes csv/compraAPP.csv; only its first line is read.
    std::ifstream csv(out / (file.stem().string() + ".csv"));
    std::string line;
    std::getline(csv, line);
    // A CRLF line end would leave '\r' after getline, which would break the comparison with the
    // joined headers.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// `f` is declared before `here` because members are built in declaration order and `here` needs
// f's folder; on destruction the old folder comes back before the temporary one is removed.
class WorkbookTemplates : public ::testing::Test {
protected:
    testing_support::ContextFixture f;
    CurrentFolder here{f.dir.path()};

    // Sorted so two listings of the same folder compare equal whatever order the directory
    // iterator yields.
    std::vector<std::string> filesInFolder() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(f.dir.path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// `writer` is the routine under test, `layout` gives the register whose headers and widths it
// should write, and `file` is the name it should save in the test folder.
struct TemplateCase {
    const char* name;
    void (*writer)(dalvo::Context&);
    const dalvo::RegisterLayout& (*layout)();
    const char* file;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class EachTemplate : public WorkbookTemplates, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(EachTemplate, WritesHeadersAndWidthsThenOpensTheWorkbook) {
    const TemplateCase& c = GetParam();
    const dalvo::RegisterLayout& layout = c.layout();

    c.writer(f.ctx);

    const auto file = f.dir / c.file;
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_TRUE(f.port.errors.empty());
    ASSERT_EQ(f.port.documents.size(), 1u);
    // The writer hands the workbook to the port by absolute path; that is how opening it is seen
    // here.
    EXPECT_EQ(std::filesystem::path(f.port.documents[0]), std::filesystem::absolute(file));

    const TemplateContent content = readWithOpenpyxl(file, f.dir.path());
    EXPECT_EQ(content.sheets.size(), 1u);
    EXPECT_EQ(content.maxRow, 1);
    ASSERT_EQ(content.headers.size(), layout.columns.size());
    for (std::size_t i = 0; i < layout.columns.size(); ++i)
        EXPECT_EQ(content.headers.at(static_cast<int>(i) + 1), layout.columns[i].header) << "column " << i + 1;

    // Set widths land as given (the file holds the width plus the cell
    // padding, below one unit); fitted columns fit their header; the
    // default ones carry no width of their own.
    std::map<int, double> set;
    // Columns marked fitted take no given width; they are checked against their header length
    // below.
    std::map<int, bool> fitted;
    for (const auto& w : layout.templateWidths) {
        if (w.fitted)
            fitted[w.column] = true;
        else
            set[w.column] = w.width;
    }
    for (int column = 1; column <= static_cast<int>(layout.columns.size()); ++column) {
        SCOPED_TRACE("column " + dalvo::columnLetters(column));
        const auto found = content.widths.find(column);
        if (set.count(column)) {
            ASSERT_NE(found, content.widths.end());
            // A width of 30 in the layout must read back as at least 30 and below 31, the padding
            // added in the file.
            EXPECT_GE(found->second, set[column]);
            EXPECT_LT(found->second, set[column] + 1);
        } else if (fitted.count(column)) {
            ASSERT_NE(found, content.widths.end());
            // For "Glosa" (5 characters) a fitted width must lie above 2 and below 9.5.
            const double length = static_cast<double>(layout.columns[column - 1].header.size());
            EXPECT_GT(found->second, length * 0.4);
            EXPECT_LT(found->second, length * 1.5 + 2);
        } else {
            EXPECT_EQ(found, content.widths.end());
        }
    }
    // With every layout column checked above, equal counts also mean no width was written beyond
    // the layout's list.
    EXPECT_EQ(content.widths.size(), layout.templateWidths.size());

    // LibreOffice reads the same header row.
    std::string expected;
    // Headers are joined with plain commas, so this expects the CSV export to need no quoting for
    // them.
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (i) expected += ',';
        expected += layout.columns[i].header;
    }
    EXPECT_EQ(firstCsvLineByLibreOffice(file, f.dir.path()), expected);
}

// The cnd writer is checked against the purchase layout and the same compraAPP.xlsx file as the
// purchase writer.
INSTANTIATE_TEST_SUITE_P(
    Registers, EachTemplate,
    ::testing::Values(TemplateCase{"purchase", dalvo::EXCEL_COMPRA, dalvo::purchaseRegister, "compraAPP.xlsx"},
                      TemplateCase{"sales", dalvo::EXCEL_VENTA, dalvo::salesRegister, "ventaAPP.xlsx"},
                      TemplateCase{"cnd", dalvo::EXCEL_CND, dalvo::purchaseRegister, "compraAPP.xlsx"}),
    [](const auto& info) { return std::string(info.param.name); });

// The column of a layout that fills `field`, 1-based; 0 when none does.
int columnFilling(const dalvo::RegisterLayout& layout, std::string_view field) {
    // Linear search; the first column whose field matches wins.
    for (std::size_t c = 0; c < layout.columns.size(); ++c)
        if (layout.columns[c].field == field) return static_cast<int>(c) + 1;
    return 0;
}

TEST_F(WorkbookTemplates, SalesWidthThirtyIsOnTheIgvAccount) {
    dalvo::EXCEL_VENTA(f.ctx);
    const TemplateContent content = readWithOpenpyxl(f.dir / "ventaAPP.xlsx", f.dir.path());
    const int account = columnFilling(dalvo::salesRegister(), "ctaimp");
    ASSERT_TRUE(content.widths.count(account));
    // The header keeps its trailing spaces, which is how it reads back from the file.
    EXPECT_EQ(content.headers.at(account), "Cta IGV       ");
    EXPECT_GE(content.widths.at(account), 30);
    EXPECT_LT(content.widths.at(account), 31);
    const int description = columnFilling(dalvo::salesRegister(), "glosa");
    ASSERT_TRUE(content.widths.count(description));
    EXPECT_EQ(content.headers.at(description), "Glosa");
    EXPECT_LT(content.widths.at(description), 10);  // fitted to "Glosa"
}

// Each pair copies a fixture workbook into the folder under the second name, before the writer
// runs.
struct ExistingCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // fixture, name in the folder
    void (*writer)(dalvo::Context&);
    const char* opened;
};

void PrintTo(const ExistingCase& c, std::ostream* os) { *os << c.name; }

class ExistingWorkbook : public WorkbookTemplates, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingWorkbook, IsOnlyOpened) {
    const ExistingCase& c = GetParam();
    for (const auto& [fixture, name] : c.files) import_test::placeWorkbook(f.dir.path(), fixture, name);
    // Names and write times are taken beforehand, so any new file or rewrite by the writer shows
    // as a difference.
    const auto before = filesInFolder();
    std::map<std::string, std::filesystem::file_time_type> times;
    for (const auto& name : before) times[name] = std::filesystem::last_write_time(f.dir / name);

    c.writer(f.ctx);

    EXPECT_EQ(filesInFolder(), before);
    for (const auto& name : before) EXPECT_EQ(std::filesystem::last_write_time(f.dir / name), times[name]) << name;
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_TRUE(f.port.errors.empty());
    ASSERT_EQ(f.port.documents.size(), 1u);
    // Only the file name is compared; the letter case of the name as placed must be kept, as in
    // "COMPRAAPP.XLS".
    EXPECT_EQ(std::filesystem::path(f.port.documents[0]).filename(), c.opened);
}

// With both .xls and .xlsx present, the purchase case expects the .xlsx one to be opened.
INSTANTIATE_TEST_SUITE_P(
    Folders, ExistingWorkbook,
    ::testing::Values(
        ExistingCase{"purchase_xls", {{"purchase.xls", "compraAPP.xls"}}, dalvo::EXCEL_COMPRA, "compraAPP.xls"},
        ExistingCase{"purchase_xlsx", {{"stop_fin.xlsx", "compraAPP.xlsx"}}, dalvo::EXCEL_COMPRA, "compraAPP.xlsx"},
        ExistingCase{"purchase_both",
                     {{"purchase.xls", "compraAPP.xls"}, {"stop_fin.xlsx", "compraAPP.xlsx"}},
                     dalvo::EXCEL_COMPRA,
                     "compraAPP.xlsx"},
        ExistingCase{"sales_xls", {{"sales.xls", "ventaAPP.xls"}}, dalvo::EXCEL_VENTA, "ventaAPP.xls"},
        ExistingCase{"cnd_xls", {{"purchase.xls", "compraAPP.xls"}}, dalvo::EXCEL_CND, "compraAPP.xls"},
        // Letter case does not matter, as on the Windows file system.
        ExistingCase{"purchase_lower", {{"stop_fin.xlsx", "compraapp.xlsx"}}, dalvo::EXCEL_COMPRA, "compraapp.xlsx"},
        ExistingCase{"purchase_upper_xls", {{"purchase.xls", "COMPRAAPP.XLS"}}, dalvo::EXCEL_COMPRA, "COMPRAAPP.XLS"},
        ExistingCase{"sales_mixed", {{"sales.xls", "VentaApp.Xls"}}, dalvo::EXCEL_VENTA, "VentaApp.Xls"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bare "compraAPP" is not taken for a workbook, so a new compraAPP.xlsx is written and opened.
TEST_F(WorkbookTemplates, AFileWithoutExtensionDoesNotCount) {
    std::ofstream(f.dir / "compraAPP") << "not a workbook";
    dalvo::EXCEL_COMPRA(f.ctx);
    EXPECT_TRUE(std::filesystem::exists(f.dir / "compraAPP.xlsx"));
    ASSERT_EQ(f.port.documents.size(), 1u);
    EXPECT_EQ(std::filesystem::path(f.port.documents[0]).filename(), "compraAPP.xlsx");
}

TEST_F(WorkbookTemplates, SecondCallOnlyOpens) {
    dalvo::EXCEL_COMPRA(f.ctx);
    const auto file = f.dir / "compraAPP.xlsx";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto written = std::filesystem::last_write_time(file);
    // Moving the time back an hour makes any rewrite by the second call show, even one within the
    // same clock tick.
    std::filesystem::last_write_time(file, written - std::chrono::hours(1));

    dalvo::EXCEL_COMPRA(f.ctx);

    EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1));
    ASSERT_EQ(f.port.documents.size(), 2u);
    // The second call opens the very same path the first one wrote.
    EXPECT_EQ(f.port.documents[1], f.port.documents[0]);
    EXPECT_TRUE(f.port.alerts.empty());
}

TEST_F(WorkbookTemplates, FailingSaveEndsTheRunWithoutOpeningAnything) {
    // A folder under the saved file's name: the name tests find no workbook
    // file, and the save cannot write over the folder.
    std::filesystem::create_directory(f.dir / "ventaAPP.xlsx");

    // The report for a failed save offers neither Retry nor Default, and the run ends by throwing
    // QuitRequested.
    EXPECT_THROW(dalvo::EXCEL_VENTA(f.ctx), rt::QuitRequested);

    ASSERT_EQ(f.port.errors.size(), 1u);
    EXPECT_FALSE(f.port.errors[0].allowRetry);
    EXPECT_FALSE(f.port.errors[0].allowDefault);
    EXPECT_NE(f.port.errors[0].title.find("EXCEL"), std::string::npos);
    EXPECT_NE(f.port.errors[0].text.find("EXCEL_VENTA"), std::string::npos);
    EXPECT_TRUE(f.port.documents.empty());
    EXPECT_TRUE(f.port.alerts.empty());
}

}  // namespace
