/*
 * Exercises kit::ReportPreview, the dialog that shows a ReportDocument's pages before printing,
 * through its actions, its page spin box and its page view. The fixture builds a two-column
 * document whose row callback records every row it reads. It orients the document against a PDF
 * printer, clears the record, then shows the preview, so read holds only the rows the preview
 * asked for. Tests trigger actions by their text. They then check the current page, the spin box,
 * the scale, the rows read, the dark pixels on screen and the PDF written by printing.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <QAction>
#include <QSpinBox>
#include <QTest>

#include "kit_test_support.h"
#include "platform/kit/report_page_view.h"
#include "platform/kit/report_pages.h"
#include "platform/kit/report_preview.h"

namespace {

// A printout of `rows` rows "row <n>" whose reads are counted.
struct Preview : testing::Test {
    testing_support::TempDir dir;
    std::string pdf = (dir / "out.pdf").string();
    kit_test::PdfPrinter system{pdf};
    std::unique_ptr<QPrinter> printer;
    // The row callback owns a copy of this pointer, so the record outlives open and stays readable
    // from the tests.
    std::shared_ptr<std::vector<int>> read = std::make_shared<std::vector<int>>();
    std::unique_ptr<kit::ReportDocument> document;
    std::unique_ptr<kit::ReportPreview> preview;

    void open(int rows) {
        kit_test::application();
        printer = system.defaultPrinter();
        document = std::make_unique<kit::ReportDocument>(
            kit::ReportContent{" ",
                               {"Name", "Amount"},
                               static_cast<std::size_t>(rows),
                               [read = read](std::size_t n, std::vector<std::string>& texts) {
                                   read->push_back(static_cast<int>(n));
                                   texts = {"row " + std::to_string(n + 1), "     1,234.50"};
                               }});
        document->orient(*printer);
        // Clearing here drops the full read done for the widths, leaving only reads caused by the
        // preview's painting.
        read->clear();
        preview = std::make_unique<kit::ReportPreview>(*printer, *document);
        preview->resize(900, 700);
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
        // A synchronous repaint makes the view paint its visible pages before any check runs.
        preview->pages().viewport()->repaint();
    }

    // The spin box shows pages counted from 1, while currentPage counts from 0.
    QSpinBox* pageNumber() { return preview->findChild<QSpinBox*>(); }

    // Dark pixels (text) inside the page drawn in the middle of the view.
    int darkPixels() {
        const QImage image = preview->pages().viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).lightness() < 80) ++dark;
        return dark;
    }
};

TEST_F(Preview, ShowsTheFirstPageAtOncePaintingOnlyThePagesInView) {
    open(20000);
    kit::ReportPageView& pages = preview->pages();
    ASSERT_GT(pages.pageCount(), 300);
    EXPECT_EQ(pages.currentPage(), 0);
    EXPECT_GE(pages.pagesPainted(), 1);
    EXPECT_LE(pages.pagesPainted(), 3);
    ASSERT_FALSE(read->empty());
    EXPECT_EQ(read->front(), 0);
    // With 400 pages, 3 × 20000 / 400 + 3 allows fewer than 153 rows, which is about three pages'
    // worth.
    EXPECT_LT(read->size(), 3u * 20000 / pages.pageCount() + 3);  // the rows of those pages
    EXPECT_GT(darkPixels(), 50);                                  // the text is there
    ASSERT_NE(pageNumber(), nullptr);
    EXPECT_EQ(pageNumber()->value(), 1);
    EXPECT_EQ(pageNumber()->maximum(), pages.pageCount());
}

TEST_F(Preview, PaintsAPageWhenTheUserReachesIt) {
    open(20000);
    kit::ReportPageView& pages = preview->pages();
    read->clear();
    // Actions are looked up by their visible text, so these strings must match the preview's own
    // labels.
    preview->action("Last page")->trigger();
    pages.viewport()->repaint();
    EXPECT_EQ(pages.currentPage(), pages.pageCount() - 1);
    EXPECT_EQ(pageNumber()->value(), pages.pageCount());
    ASSERT_FALSE(read->empty());
    EXPECT_EQ(read->back(), 19999);
    // Jumping to the last page paints at most six pages, not every page in between.
    EXPECT_LE(pages.pagesPainted(), 6);

    preview->action("Previous page")->trigger();
    EXPECT_EQ(pages.currentPage(), pages.pageCount() - 2);
    pageNumber()->setValue(100);
    // A spin box value of 100 is page index 99.
    EXPECT_EQ(pages.currentPage(), 99);
    read->clear();
    pages.viewport()->repaint();
    ASSERT_FALSE(read->empty());
    const double perPage = 20000.0 / pages.pageCount();
    for (int row : *read) {
        // Rows read must come from pages 97 to 101, around the target page. With 50 rows a page
        // that is rows 4850 to 5099.
        EXPECT_GE(row, 97 * perPage);
        EXPECT_LT(row, 102 * perPage);
    }
    EXPECT_GT(darkPixels(), 50);
    preview->action("First page")->trigger();
    EXPECT_EQ(pages.currentPage(), 0);
    EXPECT_EQ(pageNumber()->value(), 1);
}

TEST_F(Preview, ZoomKeepsThePageInViewAndFitsItsWidth) {
    open(500);
    kit::ReportPageView& pages = preview->pages();
    pageNumber()->setValue(3);
    // The preview opens fitted. Zooming in must enlarge the page without leaving the current one.
    const double fitted = pages.scale();
    preview->action("Zoom in")->trigger();
    EXPECT_GT(pages.scale(), fitted);
    EXPECT_EQ(pages.currentPage(), 2);
    preview->action("Fit width")->trigger();
    const int paperWidth = static_cast<int>(document->paperRect().width() * pages.scale());
    EXPECT_LE(paperWidth, pages.viewport()->width());
    // Fit width scales the paper to the viewport width with fewer than 40 pixels to spare.
    EXPECT_GT(paperWidth, pages.viewport()->width() - 40);
    EXPECT_EQ(pages.currentPage(), 2);
    preview->action("Fit page")->trigger();
    // Fit page must also bring the paper's whole height into view.
    EXPECT_LE(document->paperRect().height() * pages.scale(), pages.viewport()->height());
}

TEST_F(Preview, PrintPrintsEveryPageAndCloses) {
    open(3000);
    const int count = preview->pages().pageCount();
    read->clear();
    preview->action("Print")->trigger();
    EXPECT_EQ(preview->result(), QDialog::Accepted);
    EXPECT_FALSE(preview->isVisible());
    // Printing reads every one of the 3000 rows once, since the record was cleared just before.
    EXPECT_EQ(read->size(), 3000u);
    const std::string text = kit_test::pdfText(pdf);
    // The trailing space in "row 1 " keeps it from matching rows 10 and up. The last page number
    // printed must equal the page count, and no higher number may appear.
    EXPECT_NE(text.find("row 1 "), std::string::npos);
    EXPECT_NE(text.find("row 3000"), std::string::npos);
    EXPECT_NE(text.find("Page : " + std::to_string(count)), std::string::npos);
    EXPECT_EQ(text.find("Page : " + std::to_string(count + 1)), std::string::npos);
}

TEST_F(Preview, TurningThePageLaysThePrintoutOutAgain) {
    open(2000);
    kit::ReportPageView& pages = preview->pages();
    // Two narrow columns fit upright, so orient leaves the printer in portrait.
    ASSERT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);  // two columns fit upright
    EXPECT_TRUE(preview->action("Portrait")->isChecked());
    const int upright = pages.pageCount();
    pageNumber()->setValue(5);
    preview->action("Landscape")->trigger();
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(preview->action("Landscape")->isChecked());
    // On its side a page holds fewer rows, so there are more pages; the current index 4 is kept.
    EXPECT_GT(pages.pageCount(), upright);  // fewer rows to a page on its side
    EXPECT_EQ(pageNumber()->maximum(), pages.pageCount());
    EXPECT_EQ(pages.currentPage(), 4);
    EXPECT_GT(document->paperRect().width(), document->paperRect().height());
    pages.viewport()->repaint();
    EXPECT_GT(darkPixels(), 50);
    preview->action("Print")->trigger();
    std::string info;
    // pdfinfo reports the page count and size of the written file; a page wider than it is high
    // shows that landscape reached the printer.
    testing_support::runCommand("pdfinfo '" + pdf + "'", &info);
    int printed = 0, width = 0, height = 0;
    const auto count = info.find("Pages:");
    const auto size = info.find("Page size:");
    ASSERT_TRUE(count != std::string::npos && size != std::string::npos) << info;
    std::sscanf(info.c_str() + count, "Pages: %d", &printed);
    std::sscanf(info.c_str() + size, "Page size: %d x %d", &width, &height);
    EXPECT_EQ(printed, pages.pageCount());
    EXPECT_GT(width, height);
}

TEST_F(Preview, APrinterThatCannotTakeThePrintoutIsNoted) {
    open(50);
    EXPECT_FALSE(preview->printFailed());
    // Pointing the output at a folder that does not exist makes printing fail. The dialog still
    // closes as accepted, with printFailed set.
    printer->setOutputFileName(QString::fromStdString((dir / "no such folder" / "out.pdf").string()));
    preview->action("Print")->trigger();
    EXPECT_TRUE(preview->printFailed());
    EXPECT_EQ(preview->result(), QDialog::Accepted);
}

TEST_F(Preview, ClosingPrintsNothing) {
    open(50);
    // Rejecting the dialog closes it without printing, so no PDF is created.
    preview->reject();
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
