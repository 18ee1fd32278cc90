/*
 * Checks that BrowseGrid column widths fit what the columns show. A table holds short documents
 * with a last row carrying the widest value each picture can give; the grid shows six field
 * columns with pictures in a chosen font. showsWhole asks QFontMetrics whether a cell's text would
 * be elided in the room its column leaves. The tests cover the last row of a long table, a column
 * as wide as the wider of its header and texts, and widths after a font change.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStyle>
#include <QTest>

#include "kit_test_support.h"
#include "platform/kit/browse_grid.h"
#include "platform/rt/error_handler.h"
#include "support/fake_port.h"

namespace {

using kit_test::application;

const dbf::Structure kDocuments = {
    {"NUMERO", 'C', 10, 0}, {"VOU", 'N', 5, 0},   {"NETO", 'N', 17, 2},
    {"TC", 'N', 12, 7},     {"FECHA", 'D', 8, 0}, {"T", 'C', 1, 0},
};

struct Widths : testing::Test {
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    dbf::WorkAreas areas{errors};
    std::unique_ptr<kit::BrowseGrid> grid;

    // `rows` small documents; the last one holds the widest values the
    // columns can show.
    void open(int rows) {
        const auto file = dir / "docs.dbf";
        dbf::createTable(file, kDocuments);
        dbf::Table* table = areas.open("docs", file, {});
        ASSERT_NE(table, nullptr);
        for (int n = 1; n <= rows; ++n) {
            // The last row fills each picture: "F009-99999" takes all ten characters, 8888 fills
            // "9999", 88888888.88 fills "99,999,999.99" and 8888.8888 fills "9999.9999"; the other
            // rows are short, so widths taken from them alone would be too narrow.
            const bool last = n == rows;
            table->appendBlank();
            table->putString("NUMERO", last ? "F009-99999" : "F1-" + std::to_string(n));
            table->putNumber("VOU", last ? 8888 : n);
            table->putNumber("NETO", last ? 88888888.88 : n);
            table->putNumber("TC", last ? 8888.8888 : 3.3);
            // The day 1 + n % 28 stays between 1 and 28 for any n.
            table->putDate("FECHA", rt::Date::fromYmd(2016, 1, 1 + n % 28));
            table->putString("T", "1");
        }
        table->flush();
    }

    void makeGrid(const std::string& font = "Segoe UI Light", int pixels = 14) {
        application();
        grid = std::make_unique<kit::BrowseGrid>(
            nullptr, areas, "docs",
            std::vector<kit::BrowseColumn>{{"Numero", {}, "NUMERO", ""},
                                           {"Vou", {}, "VOU", "@Z 9999"},
                                           {"B.I.O.G.(a)", {}, "NETO", "@Z 99,999,999.99"},
                                           {"T/C", {}, "TC", "@Z 9999.9999"},
                                           {"Fecha", {}, "FECHA", "99/99/99"},
                                           {"Tip.Doc:Iden", {}, "T", ""}},
            port);
        QFont shown(QString::fromStdString(font));
        shown.setPixelSize(pixels);
        grid->setFont(shown);
        grid->resize(900, 600);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    // Whether the grid shows the text of a cell whole, not cut short with an
    // ellipsis: the room the item view leaves for a cell's text.
    bool showsWhole(int row, int column) {
        const QString text = grid->model()->index(row, column).data().toString();
        // The focus frame margin plus one, on each side, is taken off the column width; elidedText
        // returns the text unchanged only when it fits in that room.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.get()) + 1;
        const int room = grid->columnWidth(column) - 2 * margin;
        return QFontMetrics(grid->font()).elidedText(text, Qt::ElideRight, room) == text;
    }

    void TearDown() override { grid.reset(); }
};

TEST_F(Widths, TheWidestValuesInTheLastRowOfALongTableShowWhole) {
    open(200);
    makeGrid();
    // The row checked is the last of 200, so it must show whole without having been among the
    // first rows drawn.
    grid->scrollToBottom();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        EXPECT_TRUE(showsWhole(199, c)) << grid->model()->index(199, c).data().toString().toStdString() << " in "
                                        << grid->columnWidth(c);
    // The full values are shown, with no digits cut by their pictures.
    EXPECT_EQ(grid->model()->index(199, 1).data().toString(), "8888");
    EXPECT_EQ(grid->model()->index(199, 2).data().toString(), "88,888,888.88");
}

TEST_F(Widths, AColumnIsAsWideAsTheWiderOfItsHeaderAndItsTexts) {
    open(3);
    makeGrid();
    const QFontMetrics metrics(grid->font());
    const QFontMetrics header(grid->horizontalHeader()->font());
    // A one-letter field under a long header: the header's width.
    EXPECT_GE(grid->columnWidth(5), header.horizontalAdvance("Tip.Doc:Iden"));
    // The upper bound, the header plus four digits, leaves no room for a width taken from anything
    // longer.
    EXPECT_LT(grid->columnWidth(5), header.horizontalAdvance("Tip.Doc:Iden") + metrics.horizontalAdvance("0000"));
    // An amount under a short header: about the width of its thirteen places.
    EXPECT_GE(grid->columnWidth(2), metrics.horizontalAdvance("88,888,888.88"));
    // Less than four more digits beyond the thirteen places.
    EXPECT_LT(grid->columnWidth(2), metrics.horizontalAdvance("88,888,888.888888"));
    // Ten characters of text: about ten digits, not ten capitals.
    EXPECT_GE(grid->columnWidth(0), metrics.horizontalAdvance("8888888888"));
    // Less than eleven capitals, so the width is not set for ten wide letters.
    EXPECT_LT(grid->columnWidth(0), metrics.horizontalAdvance("WWWWWWWWWWW"));
}

TEST_F(Widths, TheWidthsFollowTheFont) {
    open(40);
    makeGrid("Segoe UI Light", 30);
    for (int c = 0; c < grid->model()->columnCount(); ++c) EXPECT_TRUE(showsWhole(39, c)) << c;
    const int wide = grid->columnWidth(2);
    QFont small = grid->font();
    small.setPixelSize(10);
    grid->setFont(small);
    // At 10 pixels the amount column must be less than half its width at 30, so the widths are
    // recomputed on a font change.
    EXPECT_LT(grid->columnWidth(2), wide / 2);
    for (int c = 0; c < grid->model()->columnCount(); ++c) EXPECT_TRUE(showsWhole(39, c)) << c;
}

}  // namespace
