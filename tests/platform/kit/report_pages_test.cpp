/*
 * Drives kit::ReportDocument with generated rows to check how it reads rows and lays them out on
 * pages. Printout supplies a ReportContent whose row callback writes predictable cell texts and
 * records each row index it is asked for, so a test can see which rows a page read. The Pages
 * fixture prints to a PDF in a temporary folder through kit_test's PdfPrinter. Its helpers paint
 * one page into an image, or split the PDF's text into pages. The document is oriented against the
 * printer before its page count or pages are used.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "kit_test_support.h"
#include "platform/kit/report_pages.h"

namespace {

// A printout of `rows` rows of `columns` columns; row n's cell c reads
// "r<n>c<c>" padded to `width` characters. Every row read is counted.
struct Printout {
    int rows;
    int columns;
    int width;
    // The row callback holds its own copy of this pointer, so the rows it records stay visible
    // here after content() has returned.
    std::shared_ptr<std::vector<int>> read = std::make_shared<std::vector<int>>();

    kit::ReportContent content() const {
        std::vector<std::string> headers;
        for (int c = 0; c < columns; ++c) headers.push_back("Col" + std::to_string(c));
        return {"Title", headers, static_cast<std::size_t>(rows),
                [columns = columns, width = width, read = read](std::size_t n, std::vector<std::string>& texts) {
                    read->push_back(static_cast<int>(n));
                    for (int c = 0; c < columns; ++c) {
                        std::string text = "r" + std::to_string(n + 1) + "c" + std::to_string(c);
                        // Cells are padded with 'm' to width characters; a smaller width, such as
                        // 0, leaves them unpadded. Example: row index 0, column 2, width 8 gives
                        // "r1c2mmmm".
                        text.resize(std::max<std::size_t>(text.size(), static_cast<std::size_t>(width)), 'm');
                        texts.push_back(text);
                    }
                }};
    }
};

struct Pages : testing::Test {
    testing_support::TempDir dir;
    std::string pdf = (dir / "out.pdf").string();
    kit_test::PdfPrinter printer{pdf};
    std::unique_ptr<QPrinter> target;

    void SetUp() override {
        kit_test::application();
        target = printer.defaultPrinter();
    }

    // Paints one page on an image of the paper at a tenth of its size.
    void paint(kit::ReportDocument& document, int page) {
        const QRect paper = document.paperRect();
        // An image a tenth of the paper's size keeps memory small, and scaling the painter by 0.1
        // lets paintPage draw in paper units.
        QImage image(paper.size() / 10, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.scale(0.1, 0.1);
        document.paintPage(painter, page);
    }

    // The PDF's text, page by page.
    std::vector<std::string> printedPages() {
        std::vector<std::string> pages;
        std::string text = kit_test::pdfText(pdf);
        std::size_t from = 0;
        // A form feed ends each page's text; any text after the last form feed is not kept.
        for (std::size_t feed; (feed = text.find('\f', from)) != std::string::npos; from = feed + 1)
            pages.push_back(text.substr(from, feed - from));
        return pages;
    }
};

TEST_F(Pages, TheWidthsReadEveryRowOnceThenAPageReadsOnlyItsOwnRows) {
    Printout printout{2000, 3, 8};
    kit::ReportDocument document(printout.content());
    document.orient(*target);
    // orient reads every row once to measure the column widths.
    ASSERT_EQ(printout.read->size(), 2000u);  // one pass for the widths
    const int pages = document.pageCount();
    ASSERT_GT(pages, 10);
    // This rounds 2000 / pages up; with 120 pages it gives 2119 / 120 = 17.
    const int perPage = (2000 + pages - 1) / pages;

    printout.read->clear();
    paint(document, 7);
    ASSERT_FALSE(printout.read->empty());
    EXPECT_LE(static_cast<int>(printout.read->size()), perPage + 1);
    // This expects pages of equal length: the first row page 7 reads is 7 times the number of rows
    // it reads.
    EXPECT_EQ(printout.read->front(), 7 * static_cast<int>(printout.read->size()));
    printout.read->clear();
    paint(document, pages - 1);
    ASSERT_FALSE(printout.read->empty());
    EXPECT_EQ(printout.read->back(), 1999);
}

TEST_F(Pages, PagesGoRunByRunEachRunThroughItsBands) {
    // Columns wider together than a landscape page: bands.
    Printout printout{100, 12, 24};
    kit::ReportDocument document(printout.content());
    document.orient(*target);
    // Twelve columns of 24-character cells are too wide for a portrait page, so orient turns the
    // printer to landscape, and each run of rows is split into bands.
    EXPECT_EQ(target->pageLayout().orientation(), QPageLayout::Landscape);
    ASSERT_TRUE(document.print(*target));
    const std::vector<std::string> pages = printedPages();
    ASSERT_EQ(static_cast<int>(pages.size()), document.pageCount());
    // The first run's pages are those with row 1.
    std::size_t bands = 0;
    while (bands < pages.size() && pages[bands].find("r1c") != std::string::npos) ++bands;
    // bands counts the leading pages that hold row 1's text. The first run needs at least two
    // bands but must not take the whole printout, and every run has the same number of bands.
    ASSERT_GE(bands, 2u);
    ASSERT_LT(bands, pages.size());
    EXPECT_EQ(pages.size() % bands, 0u);
    // The first band holds column 0 but not column 11. The last band of the run holds column 11
    // but not column 0.
    EXPECT_NE(pages[0].find("r1c0m"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[0].find("r1c11m"), std::string::npos);
    EXPECT_NE(pages[bands - 1].find("r1c11m"), std::string::npos) << pages[bands - 1];
    EXPECT_EQ(pages[bands - 1].find("r1c0m"), std::string::npos);
    // The next run starts again with the first columns.
    EXPECT_NE(pages[bands].find("c0m"), std::string::npos) << pages[bands];
    EXPECT_EQ(pages[bands].find("c11m"), std::string::npos);
    EXPECT_NE(pages.back().find("r100c11m"), std::string::npos);
    // Every band counts as a page in the "Page : n" numbering.
    for (std::size_t p = 0; p < pages.size(); ++p)
        EXPECT_NE(pages[p].find("Page : " + std::to_string(p + 1)), std::string::npos) << p;
}

TEST_F(Pages, AColumnIsAsWideAsItsWidestTextWhereverItIs) {
    // Only the last row is wide: it still prints whole, so its column is
    // wider than the others.
    Printout printout{300, 2, 0};
    kit::ReportContent content = printout.content();
    // The original callback is copied out before content.row is replaced, so the wrapper calls it
    // and not itself. Only row 299 gets the long text, and its column must still print whole even
    // though that row is read last.
    const auto plain = content.row;
    content.row = [plain](std::size_t n, std::vector<std::string>& texts) {
        plain(n, texts);
        if (n == 299) texts[0] = "the widest text of all, on the last row";
    };
    kit::ReportDocument document(std::move(content));
    document.orient(*target);
    ASSERT_TRUE(document.print(*target));
    const std::string text = kit_test::pdfText(pdf);
    EXPECT_NE(text.find("the widest text of all, on the last row"), std::string::npos) << text;
    EXPECT_NE(text.find("r300c1"), std::string::npos);
}

}  // namespace
