/*
 * Exercises kit::BrowseGrid over a dbf table. The fixture writes a table of items, opens it under
 * the alias "items" and builds a grid whose Name column counts each read through a shared counter.
 * The tests check what the cells show through their pictures, the grid's colours and sizes,
 * selection and the order outputRows keeps, reading only drawn rows, a table closed or recreated
 * under the alias, and Report and ToExcel through a fake port and a PDF printer. Each test calls
 * open before makeGrid, because the grid is built on an alias that is already open.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>

#include "kit_test_support.h"
#include "platform/kit/browse_grid.h"
#include "platform/kit/picture_format.h"
#include "platform/rt/error_handler.h"
#include "support/fake_port.h"

namespace {

using kit_test::application;

// The field names here are the ones makeItems writes and the column lambdas read; AMOUNT has 17
// places with 2 decimals.
const dbf::Structure kItems = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 17, 2}, {"DAY", 'D', 8, 0}};

// A table of `rows` rows named "<prefix><n>" with amount n * 1000.5 (0 for
// every fourth row) and day n of March 2016 (empty after the 28th).
void makeItems(const std::filesystem::path& file, int rows, const std::string& prefix = "row") {
    // The table is written through its own ErrorHandler and FakePort, apart from the fixture's
    // work areas, and the fixture opens the file afterwards.
    dbf::createTable(file, kItems);
    testing_support::FakePort port;
    rt::ErrorHandler errors(port, file.parent_path());
    auto table = dbf::Table::open(file, {}, errors);
    for (int n = 1; n <= rows; ++n) {
        table->appendBlank();
        table->putString("NAME", prefix + std::to_string(n));
        // Example: n = 2 stores 2001.0, which the Amount column shows as "     2,001.00"; n = 4
        // stores 0, which "@Z" shows as blanks.
        table->putNumber("AMOUNT", n % 4 == 0 ? 0.0 : n * 1000.5);
        // Rows past the 28th keep the date appendBlank left.
        if (n <= 28) table->putDate("DAY", rt::Date::fromYmd(2016, 3, n));
    }
    table->flush();
}

struct GridFixture : testing::Test {
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    dbf::WorkAreas areas{errors};
    // A shared_ptr, so the copy captured by the Name lambda still points at the same count after
    // columns() returns and the grid holds the lambdas.
    std::shared_ptr<int> reads = std::make_shared<int>(0);
    std::unique_ptr<kit::BrowseGrid> grid;
    std::string pdf = (dir / "report.pdf").string();
    // The printer writes its PDF to `pdf`; tests read the text back with pdfText and check its
    // previews and asked counts.
    std::shared_ptr<kit_test::PdfPrinter> printer = std::make_shared<kit_test::PdfPrinter>(pdf);

    std::filesystem::path file() const { return dir / "items.dbf"; }

    void open(int rows) {
        makeItems(file(), rows);
        // An ASSERT inside a void helper ends only this helper, not the calling test, though the
        // test is still marked failed.
        ASSERT_NE(areas.open("items", file(), {}), nullptr);
    }

    std::vector<kit::BrowseColumn> columns() {
        auto counted = reads;
        // Name uses an empty picture, Amount "@Z" with a 13-character picture, Day "99/99/99",
        // which the tests expect to show with a four-digit year such as "05/03/2016"; the header
        // "Day   " keeps its trailing blanks here.
        return {
            {"Name", [counted](const dbf::Table& t) {
                 // Each call adds one, so *reads is the number of Name cells the grid has read.
                 ++*counted;
                 return kit::transform(t.getString("NAME"), "");
             }},
            {"Amount", [](const dbf::Table& t) { return kit::transform(t.getNumber("AMOUNT"), "@Z 99,999,999.99"); }},
            {"Day   ", [](const dbf::Table& t) { return kit::transform(t.getDate("DAY"), "99/99/99"); }},
        };
    }

    void makeGrid() {
        // application() is called before any widget is made.
        application();
        grid = std::make_unique<kit::BrowseGrid>(nullptr, areas, "items", columns(), port);
        grid->setReportPrinter(printer);
        // A fixed size bounds how many rows a screenful holds, which the read count in the
        // large-table test relies on.
        grid->resize(800, 600);
        grid->show();
        // Waiting for exposure lets visualRect, grab and mouse clicks act on rows that are laid
        // out and painted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    std::string shown(int row, int column) {
        // Reads the display role of the model, the text the grid draws, not the field in the
        // table.
        return grid->model()->index(row, column).data().toString().toStdString();
    }

    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        // Clicks the centre of the row's first cell; Ctrl adds or removes a row, Shift extends
        // from the anchor.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    std::vector<int> selectedRows() {
        std::vector<int> rows;
        // selectedRows gives no particular order, so it is sorted here; the order of selection is
        // what outputRows is checked for instead.
        for (const QModelIndex& index : grid->selectionModel()->selectedRows()) rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    void TearDown() override {
        // The grid is destroyed before the fixture's work areas and port; the error_code overload
        // keeps a missing document from throwing.
        grid.reset();
        std::error_code ec;
        for (const std::string& document : port.documents) std::filesystem::remove(document, ec);
    }
};

TEST_F(GridFixture, ShowsEveryRowThroughItsColumnsAndLeavesTheTablesRecordAlone) {
    open(5);
    // Record 3 is made current before the grid exists; the test checks it is still 3 after the
    // grid has read every row.
    areas.get("items")->go(3);
    makeGrid();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString().toStdString(), "Day   ");
    EXPECT_EQ(shown(0, 0), "row1");
    EXPECT_EQ(shown(1, 1), "     2,001.00");
    // Row 4 has a zero amount, so "@Z" gives thirteen blanks, the width of "99,999,999.99".
    EXPECT_EQ(shown(3, 1), "             ");
    EXPECT_EQ(shown(4, 2), "05/03/2016");
    // The amount is numeric, yet its text is aligned left.
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(areas.get("items")->recNo(), 3u);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(GridFixture, ColoursDividersSelectorAndScrollBars) {
    open(3);
    makeGrid();
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(241, 244, 245));
    EXPECT_EQ(grid->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_FALSE(grid->showGrid());
    EXPECT_TRUE(grid->verticalHeader()->isVisible());
    EXPECT_LE(grid->verticalHeader()->width(), 16);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

    // The grid starts on its first row, highlighted; under the other rows a
    // grey divider line, the row colour above it.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // With only the first row selected, outputRows gives every row, here all three.
    EXPECT_EQ(grid->outputRows().size(), 3u);
    const QImage image = grid->viewport()->grab().toImage();
    const QRect second = grid->visualRect(grid->model()->index(1, 2));
    // x is two pixels in from the cell's right edge; the bottom pixel row is the grey divider and
    // the pixel row below the top is the row colour, while the current first row at the same spot
    // is highlighted instead.
    EXPECT_EQ(QColor(image.pixel(second.right() - 2, second.bottom())), QColor(128, 128, 128));
    EXPECT_EQ(QColor(image.pixel(second.right() - 2, second.top() + 1)), QColor(241, 244, 245));
    const QRect first = grid->visualRect(grid->model()->index(0, 2));
    EXPECT_NE(QColor(image.pixel(first.right() - 2, first.top() + 1)), QColor(241, 244, 245));
}

TEST_F(GridFixture, RowHeightAndColumnWidthsFollowTheFont) {
    open(3);
    makeGrid();
    QFont big = grid->font();
    big.setPixelSize(30);
    grid->setFont(big);
    const QFontMetrics metrics(big);
    // After the font change, rows are at least as tall as the font and columns at least as wide as
    // their widest shown text and their header.
    EXPECT_GE(grid->rowHeight(0), metrics.height());
    EXPECT_GE(grid->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("     1,000.50")));
    EXPECT_GE(grid->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("Name")));
    EXPECT_EQ(grid->rowHeight(0), grid->rowHeight(2));
}

TEST_F(GridFixture, TheRecordSelectorMarksTheCurrentRow) {
    open(5);
    makeGrid();
    click(2);
    const QImage image = grid->verticalHeader()->grab().toImage();
    // Counts pixels with lightness below 60 in the vertical header band of one row; the marker
    // should show only beside the clicked row 2.
    const auto darkIn = [&](int row) {
        const int top = grid->rowViewportPosition(row);
        const int height = grid->rowHeight(row);
        int dark = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).lightness() < 60) ++dark;
        return dark;
    };
    EXPECT_GT(darkIn(2), 4);
    EXPECT_EQ(darkIn(1), 0);
    EXPECT_EQ(darkIn(3), 0);
}

TEST_F(GridFixture, ReadsOnlyTheRowsItDrawsOfALargeTable) {
    open(50000);
    makeGrid();
    grid->viewport()->grab();
    EXPECT_EQ(grid->model()->rowCount(), 50000);
    const int afterOpen = *reads;
    // Opening and sizing the columns must read fewer than 200 of the 50000 Name cells.
    EXPECT_LT(afterOpen, 200);  // a screenful and the rows that size the columns
    grid->scrollToBottom();
    grid->viewport()->grab();
    EXPECT_LT(*reads - afterOpen, 200);
    // This check reads a cell itself, so it comes after the read counts are compared.
    EXPECT_EQ(shown(49999, 0), "row50000");
}

TEST_F(GridFixture, KeepsTheOrderInWhichRowsWereSelected) {
    open(10);
    makeGrid();
    click(6);
    click(1, Qt::ControlModifier);
    click(4, Qt::ControlModifier);
    // outputRows keeps the click order 6, 1, 4 rather than row order.
    EXPECT_EQ(grid->outputRows(), (std::vector<int>{6, 1, 4}));
    click(1, Qt::ControlModifier);  // taken out again
    EXPECT_EQ(grid->outputRows(), (std::vector<int>{6, 4}));
    // After a plain click row 2 is the only selected row, and a single selection means every row
    // is output.
    click(2);  // a plain click: the only selected row, so every row goes out
    EXPECT_EQ(selectedRows(), (std::vector<int>{2}));
    EXPECT_EQ(grid->outputRows().size(), 10u);
    click(5, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (std::vector<int>{2, 3, 4, 5}));
    // A Shift range keeps its anchor, row 2, first.
    EXPECT_EQ(grid->outputRows().front(), 2);
}

TEST_F(GridFixture, ShiftWithUpAndDownExtendsAndShrinksPlainMovesLeaveOneRow) {
    open(10);
    makeGrid();
    click(3);
    // Two Shift+Down presses from row 3 add rows 4 and 5; Shift+Up then takes back the last one.
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(grid->outputRows(), (std::vector<int>{3, 4, 5}));
    QTest::keyClick(grid.get(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(), (std::vector<int>{3, 4}));
    // After Shift+Up the current row is 4, so a plain Down moves to 5 and leaves only that row
    // selected.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(selectedRows(), (std::vector<int>{5}));
    QTest::keyClick(grid.get(), Qt::Key_End);
    EXPECT_EQ(selectedRows(), (std::vector<int>{9}));
    QTest::keyClick(grid.get(), Qt::Key_Home);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0}));
}

TEST_F(GridFixture, ATableRecreatedUnderTheNameShowsFromTheNextDrawing) {
    open(4);
    makeGrid();
    EXPECT_EQ(shown(0, 0), "row1");
    // Recreated with as many rows: the same count, other texts.
    areas.close("items");
    // The file is rewritten and reopened under the same alias; the grab makes the grid draw again
    // and read the new texts.
    makeItems(file(), 4, "new");
    ASSERT_NE(areas.open("items", file(), {}), nullptr);
    grid->viewport()->grab();
    EXPECT_EQ(shown(0, 0), "new1");
    // Recreated with more rows.
    areas.close("items");
    // With more rows than before, the row count must grow to 7 and the new last row must be
    // readable.
    makeItems(file(), 7, "more");
    ASSERT_NE(areas.open("items", file(), {}), nullptr);
    grid->viewport()->grab();
    EXPECT_EQ(grid->model()->rowCount(), 7);
    EXPECT_EQ(shown(6, 0), "more7");
}

TEST_F(GridFixture, ATableClosedUnderTheGridShowsNoRowsAndPrintsNothing) {
    open(4);
    makeGrid();
    areas.close("items");
    // After the alias is closed, drawing leaves no rows; Report and ToExcel then neither ask the
    // printer, alert, nor make a document.
    grid->viewport()->grab();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    grid->Report();
    grid->ToExcel();
    EXPECT_EQ(printer->asked, 0);
    EXPECT_TRUE(port.alerts.empty());
    EXPECT_TRUE(port.documents.empty());
}

TEST_F(GridFixture, PrintsTheSelectedRowsInTheirOrderWithHeadersAndPageNumbers) {
    open(10);
    makeGrid();
    click(6);
    click(1, Qt::ControlModifier);
    click(4, Qt::ControlModifier);
    // Rows 6, 1 and 4 are named row7, row2 and row5, and must print in that click order.
    grid->Report();
    ASSERT_EQ(printer->previews, 1);
    const std::string text = kit_test::pdfText(pdf);
    const auto at = [&](const std::string& what) { return text.find(what); };
    ASSERT_NE(at("Name"), std::string::npos) << text;
    EXPECT_NE(at("Amount"), std::string::npos);
    EXPECT_NE(at("Day"), std::string::npos);
    ASSERT_NE(at("row7"), std::string::npos) << text;
    ASSERT_NE(at("row2"), std::string::npos);
    ASSERT_NE(at("row5"), std::string::npos);
    EXPECT_LT(at("row7"), at("row2"));
    EXPECT_LT(at("row2"), at("row5"));
    EXPECT_EQ(at("row1 "), std::string::npos);
    EXPECT_EQ(at("row3"), std::string::npos);
    // Row 7 holds 7 × 1000.5 = 7003.5, printed as "7,003.50", and day 7, printed as "07/03/2016".
    EXPECT_NE(at("7,003.50"), std::string::npos);
    EXPECT_NE(at("07/03/2016"), std::string::npos);
    // Three rows fit on one page, so no second page number appears.
    EXPECT_NE(at("Page : 1"), std::string::npos);
    EXPECT_EQ(at("Page : 2"), std::string::npos);
    EXPECT_FALSE(printer->landscape);
}

TEST_F(GridFixture, PrintsEveryRowOnAsManyPagesAsNeeded) {
    open(150);
    makeGrid();
    // With 150 rows and one selected, every row is printed and a second page is needed.
    click(3);  // one selected row: every row is printed
    grid->Report();
    const std::string text = kit_test::pdfText(pdf);
    // The blank after "row1" keeps it from matching row10 to row150.
    EXPECT_NE(text.find("row1 "), std::string::npos);
    EXPECT_NE(text.find("row150"), std::string::npos);
    EXPECT_NE(text.find("Page : 2"), std::string::npos) << text;
    EXPECT_LT(text.find("row1 "), text.find("row150"));
}

TEST_F(GridFixture, WithoutAPrinterItSaysSoAndShowsNoPreview) {
    open(3);
    makeGrid();
    // A printer made with false stands for no printer installed: the grid alerts and no PDF is
    // written.
    printer = std::make_shared<kit_test::PdfPrinter>(pdf, false);
    grid->setReportPrinter(printer);
    grid->Report();
    EXPECT_EQ(printer->previews, 0);
    ASSERT_EQ(port.alerts.size(), 1u);
    EXPECT_EQ(port.alerts[0].text, "No printer is installed");
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(GridFixture, AfterPrintAndExportTheGridIsBackOnItsRowWithTheFocus) {
    open(10);
    makeGrid();
    click(4);
    // Focus is moved off the grid first, so the check after Report shows that the grid takes the
    // focus back.
    grid->window()->setFocus();
    grid->Report();
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(grid->window()->focusWidget(), grid.get());
    grid->clearFocus();
    grid->ToExcel();
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(grid->window()->focusWidget(), grid.get());
}

TEST_F(GridFixture, ExportsTheTextsAsShownWithTheirFormats) {
    open(10);
    makeGrid();
    click(6);
    click(1, Qt::ControlModifier);
    // Index 3 is the fourth row, whose amount is zero.
    click(3, Qt::ControlModifier);  // row 4: a zero amount
    grid->ToExcel();
    ASSERT_EQ(port.documents.size(), 1u);
    const std::string file = port.documents[0];
    EXPECT_EQ(std::filesystem::path(file).extension(), ".xlsx");
    ASSERT_TRUE(port.alerts.empty());
    // Loads the exported workbook with openpyxl and prints each row's values joined by "|", then
    // the bold, bottom borders, number formats, vertical alignment, frozen panes, selection and
    // column widths of chosen cells.
    const char* program = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    print("|".join(repr(c.value) for c in row))
a1, a2, b4 = ws["A1"], ws["A2"], ws["B4"]
print("bold", a1.font.b, a2.font.b)
print("lines", a1.border.bottom.style, a2.border.bottom.style, ws["A4"].border.bottom.style, b4.border.bottom.style, b4.number_format)
print("formats", a1.number_format, a2.number_format, ws["C3"].number_format)
print("valign", a1.alignment.vertical, a2.alignment.vertical)
print("freeze", ws.freeze_panes)
print("selection", ws.sheet_view.selection[0].activeCell, ws.sheet_view.selection[0].sqref)
print("widths", ws.column_dimensions["A"].width > 0, ws.column_dimensions["B"].width > ws.column_dimensions["A"].width)
)";
    int status = 0;
    const std::string out = kit_test::python(program, file, &status);
    ASSERT_EQ(status, 0) << out;
    // The header "Day   " is exported without its trailing blanks.
    EXPECT_NE(out.find("'Name'|'Amount'|'Day'\n"), std::string::npos) << out;  // trailing blanks removed
    EXPECT_NE(out.find("'row7'|'     7,003.50'|'07/03/2016'\n"), std::string::npos) << out;
    EXPECT_NE(out.find("'row2'|'     2,001.00'|'02/03/2016'\n"), std::string::npos) << out;
    // The blank text "@Z" gives for a zero amount is exported as an empty cell, which openpyxl
    // reads as None.
    EXPECT_NE(out.find("'row4'|None|'04/03/2016'\n"), std::string::npos) << out;  // a zero amount: empty
    EXPECT_LT(out.find("'row7'"), out.find("'row2'"));
    EXPECT_LT(out.find("'row2'"), out.find("'row4'"));
    EXPECT_EQ(out.find("'row1'"), std::string::npos);
    EXPECT_NE(out.find("bold True False"), std::string::npos) << out;
    // The header row A1 and the last data row A4 and B4 have a medium bottom border while A2 has
    // none; cells carry the text format "@".
    EXPECT_NE(out.find("lines medium None medium medium @"), std::string::npos) << out;
    EXPECT_NE(out.find("formats @ @ @"), std::string::npos) << out;
    EXPECT_NE(out.find("valign center center"), std::string::npos) << out;
    // Frozen panes at A2 keep the header row in view.
    EXPECT_NE(out.find("freeze A2"), std::string::npos) << out;
    EXPECT_NE(out.find("selection A1 A1"), std::string::npos) << out;
    EXPECT_NE(out.find("widths True True"), std::string::npos) << out;
}

TEST_F(GridFixture, ExportWithoutASpreadsheetProgramSaysSo) {
    open(3);
    makeGrid();
    // When opening fails, the document is still recorded in port.documents, but its file is gone
    // and the user is told.
    port.openSucceeds = false;
    grid->ToExcel();
    ASSERT_EQ(port.documents.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(port.documents[0]));
    ASSERT_EQ(port.alerts.size(), 1u);
    EXPECT_EQ(port.alerts[0].text, "No spreadsheet software is installed");
}

TEST_F(GridFixture, AnEmptyTableShowsTheHeadersAloneAndPrintAndExportDoNothing) {
    // With no rows, the grid still has its three columns and headers, and Report and ToExcel do
    // nothing.
    open(0);
    makeGrid();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->columnCount(), 3);
    grid->Report();
    grid->ToExcel();
    EXPECT_EQ(printer->asked, 0);
    EXPECT_TRUE(port.alerts.empty());
    EXPECT_TRUE(port.documents.empty());
}

}  // namespace
