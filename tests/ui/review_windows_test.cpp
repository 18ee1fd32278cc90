/*
 * Drives the purchase and sales review windows opened by dalvo::COMPRA33 and dalvo::VENTA33,
 * mostly through the Review fixture. A test usually imports a work table into f.areas with
 * importedTable, calls a review function, finds the single window through reviewWindows and reads
 * its grid through the model, its header captions and its tool buttons. The fake port in f.port
 * records alerts, error reports and exported documents, and the tests check these records. The
 * cases cover a missing table, the window's layout and formatting, opening the table from disk,
 * open failures, the button bar, closing, two windows on one table, refresh after a new import, an
 * empty table, and printing and exporting the selected rows in click order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include <QHeaderView>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "platform/kit/button_bar.h"
#include "platform/kit/resources.h"
#include "review_test_support.h"
#include "support/context_fixture.h"
#include "ui/review_windows.h"

namespace {

using review_test::gridOf;
using review_test::importedTable;
using review_test::reviewWindows;

struct Review : review_test::ReviewTest<> {
    // Passed to every review call that builds the button bar; the tests expect its buttons to
    // carry non-null icons.
    kit::Resources resources;  // no library: the program's own bitmaps

    // The base TearDown runs first, closing the windows and every work area; after that the
    // documents recorded by an export are deleted, and the error_code overload keeps a file that
    // is already gone from throwing.
    void TearDown() override {
        ReviewTest::TearDown();
        std::error_code ec;
        for (const std::string& document : f.port.documents) std::filesystem::remove(document, ec);
    }

    kit::BrowseWindow* onlyWindow() {
        const auto windows = reviewWindows();
        // Null when no window or more than one is open, so a single ASSERT_NE catches both cases.
        return windows.size() == 1 ? windows[0] : nullptr;
    }

    static std::string shown(kit::BrowseGrid* grid, int row, int column) {
        return grid->model()->index(row, column).data().toString().toStdString();
    }
    static std::string header(kit::BrowseGrid* grid, int column) {
        return grid->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    }
    // The header must match exactly, trailing padding included (the purchase grid heads its last
    // column "Nombre     "), otherwise the result is -1.
    static int columnOf(kit::BrowseGrid* grid, const std::string& text) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (header(grid, c) == text) return c;
        return -1;
    }
    static void click(kit::BrowseGrid* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Clicks the centre of the row's first cell, so the row must be scrolled into view; the
        // keyboard modifiers let Control extend the selection.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    static QToolButton* button(kit::BrowseWindow* window, const QString& caption) {
        for (QToolButton* b : window->findChildren<QToolButton*>())
            if (b->text() == caption) return b;
        return nullptr;
    }
};

struct Missing {
    const char* name;
    // The overload that takes Resources; the table field holds the work area name that must stay
    // closed when no table was imported.
    void (*review)(dalvo::Context&, const kit::Resources&);
    const char* table;
};

void PrintTo(const Missing& c, std::ostream* os) { *os << c.name; }

class ReviewWithoutTable : public Review, public testing::WithParamInterface<Missing> {};

TEST_P(ReviewWithoutTable, SaysFirstTransferAndOpensNothing) {
    // No table was imported, so the review has nothing to show and must stop with its alert.
    GetParam().review(f.ctx, resources);
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, "Primero transferir data de Excel");
    EXPECT_EQ(f.port.alerts[0].title, "Alert");
    EXPECT_TRUE(reviewWindows().empty());
    // The review must not open the table itself when it fails; the work area stays unused.
    EXPECT_FALSE(f.areas.isOpen(GetParam().table));
    EXPECT_TRUE(f.port.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Registers, ReviewWithoutTable,
                         testing::Values(Missing{"Purchase", dalvo::COMPRA33, "compraxls"},
                                         Missing{"Sales", dalvo::VENTA33, "ventaxls"}),
                         [](const testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });

TEST_F(Review, TheSalesReviewWithOnlyThePurchaseTableSaysFirstTransfer) {
    // Only the purchase work table exists; the sales review must still alert, because it looks for
    // its own table only.
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 2), nullptr);
    dalvo::VENTA33(f.ctx);
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, "Primero transferir data de Excel");
    EXPECT_TRUE(reviewWindows().empty());
}

TEST_F(Review, AfterAnImportShowsTheOpenTableInAMaximizedWindowWithAnEmptyTitle) {
    dbf::Table* table = importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 3);
    ASSERT_NE(table, nullptr);
    // Moves the record pointer to the third row so that the check on recNo shows the review moving
    // it back to the first row.
    table->go(3);
    // The expected grid rectangle comes from these values: the grid starts 65 pixels down, is as
    // wide as the first value and is 105 pixels less than the fourth (745 - 105 = 640) high.
    f.ctx.screen = {1366, 768, 1366, 745};
    dalvo::COMPRA33(f.ctx, resources);
    kit::BrowseWindow* window = onlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(f.port.alerts.empty());
    // The review reuses the table object the import left open instead of opening a second one.
    EXPECT_EQ(f.areas.get("compraxls"), table);  // the table the import left open
    EXPECT_EQ(table->recNo(), 1u);               // moved to its first row
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(window->windowTitle().trimmed().isEmpty());
    EXPECT_EQ(window->parentWidget(), nullptr);

    kit::BrowseGrid* grid = gridOf(window);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->geometry(), QRect(0, 65, 1366, 745 - 105));
    EXPECT_EQ(grid->font().family(), "Segoe UI Light");
    EXPECT_EQ(grid->font().pixelSize(), 14);
    EXPECT_EQ(window->focusWidget(), grid);
    ASSERT_EQ(grid->model()->rowCount(), 3);
    ASSERT_EQ(grid->model()->columnCount(), 40);
    EXPECT_EQ(header(grid, 0), "Mes");
    EXPECT_EQ(header(grid, 39), "Nombre     ");

    // Reads the second row (voucher 2) under the given heading, so each expected value can be
    // traced back to fillRow with n = 2.
    const auto at = [&](const std::string& heading) { return shown(grid, 1, columnOf(grid, heading)); };
    EXPECT_EQ(at("Mes"), "03");
    // The voucher is right-aligned in four characters: 2 becomes three spaces and "2".
    EXPECT_EQ(at("Vou"), "   2");
    EXPECT_EQ(at("Fecha"), "02/03/2016");      // the voucher date
    EXPECT_EQ(at("F.Emision"), "02/02/2016");  // the document date
    // fillRow writes no due date, so this column shows the empty date mask.
    EXPECT_EQ(at("F.Vencimiento"), "  /  /    ");
    EXPECT_EQ(at("Numero"), "F001-2");
    // Amounts are right-aligned with thousands separators and two decimals; fillRow's 1234.5 shows
    // as 1,234.50 and -1234.5 as -1,234.50.
    EXPECT_EQ(at("B.I.O.G.(a)"), "     1,234.50");
    EXPECT_EQ(at("I.G.V.(a)"), "    -1,234.50");
    EXPECT_EQ(at("I.S.C."), "        18.00");
    EXPECT_EQ(at("I.G.V.(b)"), "         3.00");
    EXPECT_EQ(at("I.G.V.(c)"), "         4.00");
    EXPECT_EQ(at("Otr.Trib."), "         7.00");
    EXPECT_EQ(at("B.I.O.G.sin D.C.F(c)"), "        18.00");
    // The exchange rate 3.27154 is shown with four decimals as 3.2715.
    EXPECT_EQ(at("T/C"), "   3.2715");
    EXPECT_EQ(at("Glosa"), "Compra numero 2");
    // fillRow leaves this field blank, and a blank field shows as an empty string.
    EXPECT_EQ(at("Cta Gto"), "");
}

TEST_F(Review, TheSalesReviewShowsItsThirtySixColumns) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::salesRegister(), 2), nullptr);
    dalvo::VENTA33(f.ctx, resources);
    kit::BrowseWindow* window = onlyWindow();
    ASSERT_NE(window, nullptr);
    kit::BrowseGrid* grid = gridOf(window);
    ASSERT_EQ(grid->model()->columnCount(), 36);
    // Sales headers are padded with spaces, so the lookup must pass the padded caption.
    EXPECT_EQ(shown(grid, 0, columnOf(grid, "I.S.C.    ")), "        18.00");
    // The same caption shows 6.00 here and 7.00 in the purchase grid, so it reads a different
    // value in each register.
    EXPECT_EQ(shown(grid, 0, columnOf(grid, "Otr.Trib.")), "         6.00");
    EXPECT_EQ(shown(grid, 0, columnOf(grid, "Fecha")), "01/03/2016");
}

TEST_F(Review, ATableNotOpenIsOpenedExclusivelyUnderItsNameWhateverTheFilesLetterCase) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 2), nullptr);
    // Closing the work area and renaming the file to upper case makes the review find and open the
    // file itself, whatever the letter case of its name.
    f.areas.close("compraxls");
    std::filesystem::rename(f.dir / "compraxls.dbf", f.dir / "COMPRAXLS.DBF");
    dalvo::COMPRA33(f.ctx, resources);
    ASSERT_NE(onlyWindow(), nullptr);
    ASSERT_TRUE(f.areas.isOpen("compraxls"));
    EXPECT_EQ(gridOf(onlyWindow())->model()->rowCount(), 2);
    // A second, shared open of the file must throw, which shows that the review holds the file
    // exclusively.
    EXPECT_THROW(dbf::Table::open(f.dir / "COMPRAXLS.DBF", {dbf::Share::Shared, true, false}, f.errors),
                 dbf::Error);
}

TEST_F(Review, ATableThatCannotBeOpenedGoesToTheErrorReportAndMakesNoWindow) {
    {
        // The stream is scoped so that the junk bytes are written and the file is closed before
        // the review tries to read it.
        std::ofstream bad(f.dir / "compraxls.dbf", std::ios::binary);
        bad << "this is no table";
    }
    dalvo::COMPRA33(f.ctx, resources);
    EXPECT_FALSE(f.port.errors.empty());
    EXPECT_TRUE(reviewWindows().empty());
    EXPECT_FALSE(f.areas.isOpen("compraxls"));
}

TEST_F(Review, ATableHeldByAnotherOpenGoesToTheErrorReport) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 2), nullptr);
    f.areas.close("compraxls");
    // This holder keeps the file open exclusively, so the review's own open fails.
    auto holder = dbf::Table::open(f.dir / "compraxls.dbf", {}, f.errors);  // exclusively, elsewhere
    // The first error report is answered with Retry and the second with Default, so the review
    // reports, tries again, reports again and gives up.
    f.port.choices = {rt::ErrorChoice::Retry, rt::ErrorChoice::Default};
    dalvo::COMPRA33(f.ctx, resources);
    EXPECT_EQ(f.port.errors.size(), 2u);  // reported, tried again, reported again
    EXPECT_TRUE(reviewWindows().empty());
    ASSERT_FALSE(f.port.errors.empty());
    // The report must name the table it could not open.
    EXPECT_NE(f.port.errors[0].text.find("compraxls"), std::string::npos);
}

TEST_F(Review, TheBarHoldsReportExcelAndSalirWithTheirPicturesAndTooltips) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 2), nullptr);
    dalvo::COMPRA33(f.ctx, resources);
    kit::BrowseWindow* window = onlyWindow();
    ASSERT_NE(window, nullptr);
    auto* bar = window->findChild<kit::ButtonBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(bar->width(), window->width());
    EXPECT_LE(bar->geometry().bottom(), gridOf(window)->geometry().top());
    // Reporte, Excel and Salir, 56 by 64 pixels each and placed side by side from the left edge,
    // so button i starts at i * 56.
    ASSERT_EQ(bar->buttons().size(), 3u);
    const std::vector<QString> captions = {"Reporte", "Excel", "Salir"};
    for (std::size_t i = 0; i < 3; ++i) {
        QToolButton* b = bar->buttons()[i];
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_EQ(b->size(), QSize(56, 64));
        EXPECT_EQ(b->x(), static_cast<int>(i) * 56);
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(b->icon().isNull()) << captions[i].toStdString();
    }
    EXPECT_EQ(bar->buttons()[0]->iconSize(), QSize(32, 32));
    EXPECT_EQ(bar->buttons()[1]->iconSize(), QSize(30, 30));
    EXPECT_EQ(bar->buttons()[2]->iconSize(), QSize(32, 32));  // asked for as "end2"
    EXPECT_TRUE(bar->buttons()[0]->toolTip().contains("<b>") && bar->buttons()[0]->toolTip().contains("Reporte") &&
                bar->buttons()[0]->toolTip().contains("Imprimir Reporte"));
    EXPECT_TRUE(bar->buttons()[1]->toolTip().contains("Exporta a Excel"));
    EXPECT_EQ(bar->buttons()[2]->toolTip(), "Salir");
    EXPECT_EQ(bar->buttons()[0]->statusTip(), "Imprime el contenido de la pantalla");

    // Resizing the window checks that the bar follows the window's width and does not keep its
    // first size.
    window->resize(900, 500);
    EXPECT_EQ(bar->width(), 900);  // docked: as wide as the window
}

TEST_F(Review, SalirClosesTheWindowAndTheTableStaysOpen) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 2), nullptr);
    dalvo::COMPRA33(f.ctx, resources);
    QPointer<kit::BrowseWindow> window = onlyWindow();
    ASSERT_TRUE(window);
    QToolButton* salir = button(window, "Salir");
    ASSERT_NE(salir, nullptr);
    QTest::mouseClick(salir, Qt::LeftButton);
    // Closing hands the window to deferred deletion; the posted DeferredDelete events are
    // processed here so that the QPointer turns null.
    review_test::destroyClosedWindows();
    EXPECT_TRUE(window.isNull());
    // Closing the window leaves the work table open, so the next review can show it without a new
    // import.
    EXPECT_TRUE(f.areas.isOpen("compraxls"));
    // Pressing the tile again opens a new window on the table that stayed open.
    dalvo::COMPRA33(f.ctx, resources);
    ASSERT_NE(onlyWindow(), nullptr);
    EXPECT_EQ(gridOf(onlyWindow())->model()->rowCount(), 2);
}

TEST_F(Review, TwoWindowsOfOneRegisterShowTheSameRowsAndBothStayUsable) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 4), nullptr);
    dalvo::COMPRA33(f.ctx, resources);
    // A second call opens a second window rather than reusing the first one.
    dalvo::COMPRA33(f.ctx, resources);
    const auto windows = reviewWindows();
    ASSERT_EQ(windows.size(), 2u);
    kit::BrowseGrid* first = gridOf(windows[0]);
    kit::BrowseGrid* second = gridOf(windows[1]);
    EXPECT_EQ(first->model()->rowCount(), 4);
    EXPECT_EQ(second->model()->rowCount(), 4);
    // Each grid keeps its own current row even though both show the same table.
    click(first, 2);
    click(second, 1);
    EXPECT_EQ(first->currentIndex().row(), 2);
    EXPECT_EQ(second->currentIndex().row(), 1);
    // Column 5 is Numero, and the fourth row shows voucher 4 in both windows.
    EXPECT_EQ(shown(first, 3, 5), "F001-4");
    EXPECT_EQ(shown(second, 3, 5), "F001-4");
}

TEST_F(Review, AnImportWhileTheWindowIsOpenShowsTheNewRows) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 2), nullptr);
    dalvo::COMPRA33(f.ctx, resources);
    kit::BrowseGrid* grid = gridOf(onlyWindow());
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // The import closes the table and recreates it under the same name.
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 5), nullptr);
    // Rendering the viewport lets the grid repaint; by then the model must report the rows of the
    // new table.
    grid->viewport()->grab();
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(shown(grid, 4, 5), "F001-5");
    // An import that stopped after closing it: no rows, no failure.
    f.areas.close("compraxls");
    grid->viewport()->grab();
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(Review, AnEmptyTableShowsTheHeadersAloneAndTheButtonsDoNothing) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 0), nullptr);
    dalvo::COMPRA33(f.ctx, resources);
    kit::BrowseWindow* window = onlyWindow();
    ASSERT_NE(window, nullptr);
    kit::BrowseGrid* grid = gridOf(window);
    // The printer writes its output to out.pdf and counts how often it was asked to print, so the
    // test can see that nothing was printed.
    auto printer = std::make_shared<kit_test::PdfPrinter>((f.dir / "out.pdf").string());
    grid->setReportPrinter(printer);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->model()->columnCount(), 40);
    QTest::mouseClick(button(window, "Reporte"), Qt::LeftButton);
    QTest::mouseClick(button(window, "Excel"), Qt::LeftButton);
    // With no rows, neither the report nor the export does anything: nothing is printed, no alert
    // appears and no document is made.
    EXPECT_EQ(printer->asked, 0);
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_TRUE(f.port.documents.empty());
}

TEST_F(Review, PrintAndExportTakeRowsSevenTwoAndFiveInThatOrder) {
    ASSERT_NE(importedTable(f.areas, f.dir.path(), dalvo::purchaseRegister(), 9), nullptr);
    dalvo::COMPRA33(f.ctx, resources);
    kit::BrowseWindow* window = onlyWindow();
    ASSERT_NE(window, nullptr);
    kit::BrowseGrid* grid = gridOf(window);
    const std::string pdf = (f.dir / "out.pdf").string();
    auto printer = std::make_shared<kit_test::PdfPrinter>(pdf);
    grid->setReportPrinter(printer);
    // Row 6 holds F001-7; Control-clicks then add rows 1 (F001-2) and 4 (F001-5), so the selection
    // order differs from the table order.
    click(grid, 6);
    click(grid, 1, Qt::ControlModifier);
    click(grid, 4, Qt::ControlModifier);

    QTest::mouseClick(button(window, "Reporte"), Qt::LeftButton);
    ASSERT_EQ(printer->previews, 1);
    // With forty columns the report is printed on landscape pages.
    EXPECT_TRUE(printer->landscape);  // forty columns do not fit a portrait page
    const std::string text = kit_test::pdfText(pdf);
    const auto at = [&](const std::string& what) { return text.find(what); };
    ASSERT_NE(at("F001-7"), std::string::npos) << text;
    ASSERT_NE(at("F001-2"), std::string::npos);
    ASSERT_NE(at("F001-5"), std::string::npos);
    // The rows appear in the order they were clicked (7, 2, 5), not in table order.
    EXPECT_LT(at("F001-7"), at("F001-2"));
    EXPECT_LT(at("F001-2"), at("F001-5"));
    // The unselected first row must not appear in the report.
    EXPECT_EQ(at("F001-1"), std::string::npos);
    EXPECT_NE(at("Page : 1"), std::string::npos);
    // Every column is printed, the last ones on further pages.
    EXPECT_NE(at("B.I.O.G.sin D.C.F(c)"), std::string::npos);
    EXPECT_NE(at("Nombre"), std::string::npos);
    EXPECT_NE(at("Quispe"), std::string::npos);
    // Printing leaves the current row on the last one clicked.
    EXPECT_EQ(grid->currentIndex().row(), 4);

    QTest::mouseClick(button(window, "Excel"), Qt::LeftButton);
    ASSERT_EQ(f.port.documents.size(), 1u);
    // Python with openpyxl prints the sheet's size and, for each row, the cells of column 6
    // (Numero), 10 (B.I.O.G.(a)) and 40 (Nombre), the last two through repr so that padding and
    // None show.
    const char* program = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(ws.max_row, ws.max_column)
for r in range(1, ws.max_row + 1):
    print(r, ws.cell(r, 6).value, repr(ws.cell(r, 10).value), repr(ws.cell(r, 40).value))
)";
    int status = 0;
    const std::string out = kit_test::python(program, f.port.documents[0], &status);
    ASSERT_EQ(status, 0) << out;
    // A header row and then the three selected rows in click order; amounts are exported as the
    // padded text the grid shows, and Nombre is None because fillRow leaves that field blank.
    EXPECT_EQ(out,
              "4 40\n"
              "1 Numero 'B.I.O.G.(a)' 'Nombre'\n"
              "2 F001-7 '     1,234.50' None\n"
              "3 F001-2 '     1,234.50' None\n"
              "4 F001-5 '     1,234.50' None\n");
    // Exporting leaves the current row on the last one clicked and keeps the focus on the grid.
    EXPECT_EQ(grid->currentIndex().row(), 4);
    EXPECT_EQ(window->focusWidget(), grid);
}

}  // namespace
