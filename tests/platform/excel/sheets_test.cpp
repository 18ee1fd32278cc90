// Which sheet a workbook shows as active, the used range, the date systems
// and how Workbooks.Open finds the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "excel_fixtures.h"
#include "platform/excel/application.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using excel::Kind;

class Sheets : public ::testing::TestWithParam<const char*> {};

TEST_P(Sheets, ActiveSheetIsTheOneTheWorkbookShows) {
    auto app = excel::Application::create();
    excel::Workbook& book = app->open(excel_tests::fixture(std::string("sheets.") + GetParam()));
    ASSERT_EQ(book.worksheetCount(), 3);
    EXPECT_EQ(book.worksheet(1).name(), "Uno");
    EXPECT_EQ(book.worksheet(3).name(), "Tres");
    excel::Worksheet& active = app->activeSheet();
    EXPECT_EQ(active.name(), "Datos");
    EXPECT_EQ(&active, &book.activeSheet());
    EXPECT_EQ(active.cell(3, 1).text, "Origen");
    EXPECT_EQ(active.cell(4, 1).text, "01");  // a text of digits stays a text
    EXPECT_EQ(active.cell(4, 2).number, 10.5);
    EXPECT_EQ(book.worksheet(1).cell(1, 1).text, "not the active sheet");
    EXPECT_THROW(book.worksheet(4), excel::Error);
    EXPECT_THROW(book.worksheet(0), excel::Error);
}

TEST_P(Sheets, UsedRangeFromItsFirstRowToAFormattedEmptyCell) {
    auto app = excel::Application::create();
    excel::Worksheet& active = app->open(excel_tests::fixture(std::string("sheets.") + GetParam())).activeSheet();
    // Rows 3 to 7: row 7 holds only a filled background, which the
    // spreadsheet counts in the used range; row 3 is the first used row.
    EXPECT_EQ(active.usedRangeRowCount(), 5);
    EXPECT_EQ(active.cell(7, 1).kind, Kind::Empty);
}

TEST_P(Sheets, DateSystem1904) {
    auto app = excel::Application::create();
    excel::Worksheet& sheet = app->open(excel_tests::fixture(std::string("date1904.") + GetParam())).activeSheet();
    const excel::CellValue date = sheet.cell(2, 1);
    ASSERT_EQ(date.kind, Kind::Date);
    EXPECT_EQ(date.date.toText(), "05/03/2016");
    EXPECT_DOUBLE_EQ(date.number, 42434);  // the same moment as in a 1900 workbook
    const excel::CellValue moment = sheet.cell(3, 1);
    ASSERT_EQ(moment.kind, Kind::DateTime);
    EXPECT_EQ(moment.date.toText(), "05/03/2016");
    EXPECT_NEAR(moment.dayFraction, 0.75, 1e-9);
    EXPECT_EQ(sheet.cell(4, 1).kind, Kind::Number);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, Sheets, ::testing::Values("xlsx", "xls"),
                         [](const auto& info) { return std::string(info.param); });

void setAge(const fs::path& file, int secondsAgo) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

// Both files of one name: the one saved last is opened. The .xlsx holds
// "Datos" active, the .xls the kinds workbook whose first sheet is "Notes".
TEST(OpenPath, WithoutExtensionTakesTheFileSavedLast) {
    testing_support::TempDir dir;
    fs::copy_file(excel_tests::fixture("sheets.xlsx"), dir / "compraAPP.xlsx");
    fs::copy_file(excel_tests::fixture("kinds.xls"), dir / "compraAPP.xls");
    const std::string base = (dir / "compraAPP").string();
    auto app = excel::Application::create();

    setAge(dir / "compraAPP.xlsx", 100);
    setAge(dir / "compraAPP.xls", 10);
    EXPECT_EQ(app->open(base).activeSheet().name(), "Notes");

    setAge(dir / "compraAPP.xls", 200);
    EXPECT_EQ(app->open(base).activeSheet().name(), "Datos");
    EXPECT_EQ(app->activeSheet().name(), "Datos");  // the workbook opened last is active

    fs::remove(dir / "compraAPP.xlsx");
    EXPECT_EQ(app->open(base).activeSheet().name(), "Notes");
}

TEST(OpenPath, DriveAndBackslashesAndExplicitExtension) {
    testing_support::TempDir dir;
    fs::copy_file(excel_tests::fixture("sheets.xlsx"), dir / "ventaAPP.xlsx");
    fs::copy_file(excel_tests::fixture("kinds.xls"), dir / "ventaAPP.xls");
    std::string windows = "C:" + (dir / "ventaAPP").string();
    for (char& c : windows)
        if (c == '/') c = '\\';
    auto app = excel::Application::create();
    setAge(dir / "ventaAPP.xls", 500);
    EXPECT_EQ(app->open(windows).activeSheet().name(), "Datos");
    EXPECT_EQ(app->open(windows + ".xls").activeSheet().name(), "Notes");
    EXPECT_EQ(app->open(windows + ".xlsx").activeSheet().name(), "Datos");
}

TEST(OpenPath, MissingWorkbookIsAnError) {
    testing_support::TempDir dir;
    auto app = excel::Application::create();
    EXPECT_THROW(app->open((dir / "compraAPP").string()), excel::Error);
    EXPECT_THROW(app->open((dir / "compraAPP.xlsx").string()), excel::Error);
    EXPECT_THROW(app->activeSheet(), excel::Error);  // nothing opened
}

// An .xlsx saved under the .xls name is still read: the content decides.
TEST(OpenPath, FormatToldByContentNotByName) {
    testing_support::TempDir dir;
    fs::copy_file(excel_tests::fixture("sheets.xlsx"), dir / "odd.xls");
    auto app = excel::Application::create();
    EXPECT_EQ(app->open((dir / "odd").string()).activeSheet().name(), "Datos");
}

TEST(Application, QuitEndsTheApplication) {
    auto app = excel::Application::create();
    EXPECT_FALSE(app->visible());
    app->setVisible(true);
    EXPECT_TRUE(app->visible());
    excel::Worksheet& sheet = app->open(excel_tests::fixture("sheets.xlsx")).activeSheet();
    app->quit();
    EXPECT_EQ(sheet.cell(3, 1).text, "Origen");  // references taken before stay valid
    EXPECT_THROW(app->open(excel_tests::fixture("sheets.xlsx")), excel::Error);
    EXPECT_THROW(app->add(), excel::Error);
}

}  // namespace
