// New workbooks: texts and column widths written with SaveAs, read back by
// openpyxl, by LibreOffice and by our own reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/excel/application.h"
#include "platform/excel/column_autofit.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A template like the registers': headers in row 1, some fitted, some given
// a width, one left alone. "Descripci\xa2n" is cp437 for "Descripción".
void writeTemplate(excel::Application& app, const std::string& saveName) {
    // The added workbook's sheets are numbered from 1; the first is the one written to.
    excel::Workbook& book = app.add();
    excel::Worksheet& sheet = book.worksheet(1);
    sheet.setRangeValue("A1", "T");
    sheet.setRangeValue("B1", "Numero de documento de pago ");
    sheet.setRangeValue("C1", "Descripci\xa2n");
    // AN is column 40, so A1 to AN1 span 40 columns with 36 of them left empty.
    sheet.setRangeValue("AN1", "Ultima");
    sheet.autoFitColumn(1);
    sheet.autoFitColumn(2);
    sheet.setColumnWidth(3, 30);
    // Each fit measures the header already in its column, so the texts are set before any fit.
    sheet.autoFitColumn(40);
    // Saving comes before quit, since after quit the application refuses open and add.
    book.saveAs(saveName);
    app.setVisible(true);
    app.quit();
}

TEST(Write, SaveAsWithoutExtensionMakesAnXlsx) {
    testing_support::TempDir dir;
    auto app = excel::Application::create();
    // A drive letter and backslashes still name the temporary folder; the name carries no
    // extension.
    std::string name = "C:" + (dir / "compraAPP").string();
    for (char& c : name)
        if (c == '/') c = '\\';
    writeTemplate(*app, name);
    // saveAs appends .xlsx to a name without one and writes no file under the bare name.
    EXPECT_TRUE(fs::exists(dir / "compraAPP.xlsx"));
    EXPECT_FALSE(fs::exists(dir / "compraAPP"));

    // And our reader finds it from the name without extension.
    auto reader = excel::Application::create();
    excel::Worksheet& sheet = reader->open((dir / "compraAPP").string()).activeSheet();
    EXPECT_EQ(sheet.name(), "Sheet1");
    // Only row 1 was written, so the used range holds one row.
    EXPECT_EQ(sheet.usedRangeRowCount(), 1);
    EXPECT_EQ(sheet.cell(1, 2).text, "Numero de documento de pago ");
    EXPECT_EQ(sheet.cell(1, 3).text, "Descripci\xa2n");
    EXPECT_EQ(sheet.cell(1, 40).text, "Ultima");
    EXPECT_EQ(sheet.cell(1, 39).kind, excel::Kind::Empty);
    EXPECT_EQ(sheet.cell(2, 1).kind, excel::Kind::Empty);
}

TEST(Write, OpenpyxlReadsTextsAndWidths) {
    testing_support::TempDir dir;
    auto app = excel::Application::create();
    writeTemplate(*app, (dir / "t").string());
    const std::string script = dir.path().string() + "/read.py";
    // The script prints the title, then one line per cell as its repr, then one line per column
    // with its width or None when the file gives that column no entry; the reads below follow this
    // order.
    std::ofstream(script) << "import openpyxl, sys\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                             "print(ws.title)\n"
                             "for ref in ('A1', 'B1', 'C1', 'AN1'):\n"
                             "    print(ref, repr(ws[ref].value))\n"
                             "for col in ('A', 'B', 'C', 'D', 'AN'):\n"
                             "    known = col in ws.column_dimensions\n"
                             "    print(col, ws.column_dimensions[col].width if known else None)\n";
    std::string out;
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) + " " + script + " " +
                                              (dir / "t.xlsx").string(),
                                          &out),
              0)
        << out;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Sheet1");
    std::getline(lines, line);
    EXPECT_EQ(line, "A1 'T'");
    std::getline(lines, line);
    EXPECT_EQ(line, "B1 'Numero de documento de pago '");
    std::getline(lines, line);
    // The cp437 byte given to setRangeValue comes back from the file as the Unicode letter.
    EXPECT_EQ(line, "C1 'Descripción'");
    std::getline(lines, line);
    EXPECT_EQ(line, "AN1 'Ultima'");

    std::map<std::string, double> widths;
    // Lines with None are skipped, so a column without its own entry is missing from the map.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string column, width;
        fields >> column >> width;
        if (width != "None") widths[column] = std::stod(width);
    }
    // The file keeps the width plus the cell padding (5 pixels of 7).
    ASSERT_TRUE(widths.count("C"));
    // 30 + 5/7 is about 30.714.
    EXPECT_NEAR(widths["C"], 30 + 5.0 / 7, 0.01);
    ASSERT_TRUE(widths.count("A") && widths.count("B") && widths.count("AN"));
    EXPECT_GT(widths["B"], widths["AN"] + 10);  // the longer header is fitted wider
    EXPECT_GT(widths["AN"], widths["A"]);
    EXPECT_GT(widths["A"], 1);
    EXPECT_LT(widths["A"], 4);
    // A fitted column is stored the same way: the width fittedColumnWidth gives plus the padding.
    EXPECT_NEAR(widths["B"], excel::fittedColumnWidth("Numero de documento de pago ") + 5.0 / 7, 0.01);
    EXPECT_FALSE(widths.count("D"));  // untouched: the new workbook's default
}

TEST(Write, LibreOfficeOpensTheSavedWorkbook) {
    testing_support::TempDir dir;
    auto app = excel::Application::create();
    writeTemplate(*app, (dir / "t").string());
    std::string out;
    // LibreOffice runs headless with a profile inside the temporary folder and writes out/t.csv.
    const std::string command = "cd " + dir.path().string() +
                                " && soffice -env:UserInstallation=file://" + dir.path().string() +
                                "/lo-profile --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir out t.xlsx";
    ASSERT_EQ(testing_support::runCommand(command, &out), 0) << out;
    std::ifstream csv(dir / "out" / "t.csv", std::ios::binary);
    ASSERT_TRUE(csv) << out;
    std::string first;
    std::getline(csv, first);
    // The csv asked for in UTF-8 (charset 76); 40 columns, A to AN.
    EXPECT_EQ(first.rfind("T,Numero de documento de pago ,Descripción,", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - std::string(",Ultima").size()), ",Ultima");
    // 39 commas separate 40 fields, one per column from A to AN, the empty ones included.
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 39);
}

TEST(Write, AutoFitGrowsWithTheText) {
    // The width follows the glyphs: i is narrower than a digit and a digit narrower than W.
    const double narrow = excel::fittedColumnWidth("iiii");
    const double digits = excel::fittedColumnWidth("0000");
    const double wide = excel::fittedColumnWidth("WWWW");
    EXPECT_LT(narrow, digits);
    EXPECT_LT(digits, wide);
    // Ten digits of 7 pixels and 3 pixels of clearance.
    EXPECT_NEAR(excel::fittedColumnWidth("0123456789"), (10 * 7.43 + 3) / 7, 0.2);
    // An empty text fits to 0, and a text of several lines is fitted to its longest line.
    EXPECT_EQ(excel::fittedColumnWidth(""), 0);
    EXPECT_DOUBLE_EQ(excel::fittedColumnWidth("short\nmuch longer line"), excel::fittedColumnWidth("much longer line"));
}

TEST(Write, AutoFitFitsTheLongestTextOfTheColumnAtThatMoment) {
    testing_support::TempDir dir;
    auto app = excel::Application::create();
    excel::Workbook& book = app->add();
    excel::Worksheet& sheet = app->activeSheet();
    sheet.setRangeValue("B1", "ab");
    sheet.setRangeValue("B7", "a much longer text");
    // The fit takes the longest text in column B now, "a much longer text"; B9 comes later and
    // does not widen it, though it still extends the used range to row 9.
    sheet.autoFitColumn(2);
    sheet.setRangeValue("B9", "an even longer text added after the fit");
    EXPECT_EQ(sheet.usedRangeRowCount(), 9);
    book.saveAs((dir / "fit.xlsx").string());
    std::string out;
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) +
                                              " -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
                                              "print(ws.column_dimensions['B'].width)\" " +
                                              (dir / "fit.xlsx").string(),
                                          &out),
              0)
        << out;
    EXPECT_NEAR(std::stod(out), excel::fittedColumnWidth("a much longer text") + 5.0 / 7, 0.01);
}

TEST(Write, BadCallsAreErrors) {
    testing_support::TempDir dir;
    auto app = excel::Application::create();
    excel::Workbook& book = app->add();
    excel::Worksheet& sheet = book.worksheet(1);
    // A new workbook holds one sheet.
    EXPECT_THROW(book.worksheet(2), excel::Error);
    // Refused: no reference, digits before letters, row 0, a column past XFD, a row past 1048576,
    // a range missing its end, a range ending before it starts, a negative row.
    for (const char* bad : {"", "1A", "A0", "XFE1", "A1048577", "A1:", "B2:A1", "A-1"})
        EXPECT_THROW(sheet.setRangeValue(bad, "x"), excel::Error) << bad;
    // Column 0 does not exist and 256 is above the largest width accepted; 16385 is one column
    // past the last.
    EXPECT_THROW(sheet.setColumnWidth(0, 10), excel::Error);
    EXPECT_THROW(sheet.setColumnWidth(1, 256), excel::Error);
    EXPECT_THROW(sheet.autoFitColumn(16385), excel::Error);
    // Only .xlsx is written, and a missing folder is not created.
    EXPECT_THROW(book.saveAs((dir / "t.xls").string()), excel::Error);
    EXPECT_THROW(book.saveAs((dir / "no" / "such" / "folder" / "t").string()), excel::Error);
    // A workbook opened from a file is only read.
    sheet.setRangeValue("A1", "x");
    book.saveAs((dir / "t").string());
    // Open takes t.xlsx from the name without extension; a workbook opened this way refuses both
    // writes and saveAs.
    excel::Workbook& opened = app->open((dir / "t").string());
    EXPECT_THROW(opened.activeSheet().setRangeValue("A1", "y"), excel::Error);
    EXPECT_THROW(opened.saveAs((dir / "u").string()), excel::Error);
}

}  // namespace
