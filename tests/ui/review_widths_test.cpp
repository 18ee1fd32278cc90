/*
 * Checks, for the purchase and the sales register, that every column of the review grid is wide
 * enough for the widest value it can hold. Each case builds a work table of 300 rows as an import
 * leaves it and overwrites the last row with the longest voucher, amounts and texts. It then opens
 * the review window through the case's review function, scrolls to the bottom and requires each
 * cell of that row to fit its column without eliding. A last check confirms that the row really
 * shows the planted values.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QStyle>

#include "review_test_support.h"
#include "support/context_fixture.h"
#include "ui/review_windows.h"

namespace {

struct RegisterCase {
    const char* name;
    // Returns the register's layout, whose work table name and structure importedTable uses to
    // create the table.
    const dalvo::RegisterLayout& (*layout)();
    void (*review)(dalvo::Context&);
};

// Lets gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

class ReviewWidths : public review_test::ReviewTest<testing::TestWithParam<RegisterCase>> {};

// The last row of a register far longer than a screen carries the widest
// values: a four-digit voucher after three-digit ones, the largest amounts,
// texts as long as their fields.
TEST_P(ReviewWidths, TheLastRowOfALongRegisterShowsWhole) {
    const RegisterCase& c = GetParam();
    const int rows = 300;
    // Only rows - 1 rows are imported; the last one is appended here so that the puts below write
    // into it while it is the current record.
    dbf::Table* table = review_test::importedTable(f.areas, f.dir.path(), c.layout(), rows - 1);
    ASSERT_NE(table, nullptr);
    review_test::fillRow(*table, rows);
    // neto7 and neto8 exist in only some layouts, so each field is written only when fieldIndex
    // finds it.
    for (const char* amount : {"neto", "neto2", "neto3", "neto4", "neto5", "neto6", "neto7", "neto8", "igv"})
        if (table->fieldIndex(amount) >= 0) table->putNumber(amount, -9999999.99);
    // A four-digit voucher after vouchers of at most three digits (1 to 299), so the Vou column
    // must make room for one more digit.
    table->putNumber("vou", 8888);
    table->putNumber("tc", 8888.8888);
    table->putString("numero", "F001-0000000000000000000000000000000088");
    table->putString("glosa", "Compra de mercaderia numero 88888888 del proveedor principal");
    table->putString("rs", "Distribuidora de productos de primera necesidad del sur SAC");
    table->putString("ruc", "201000709700000");
    table->putString("nombre", "Maria del Carmen Ana");
    table->flush();

    c.review(f.ctx);
    const auto windows = review_test::reviewWindows();
    ASSERT_EQ(windows.size(), 1u);
    kit::BrowseGrid* grid = review_test::gridOf(windows[0]);
    ASSERT_EQ(grid->model()->rowCount(), rows);
    grid->scrollToBottom();
    const QFontMetrics metrics(grid->font());
    // The room of a cell is its column width less this margin on each side: the style's
    // focus-frame margin plus one pixel.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString text = grid->model()->index(rows - 1, column).data().toString();
        const int room = grid->columnWidth(column) - 2 * margin;
        // elidedText returns the text unchanged only when it fits within room pixels, so any
        // clipped cell fails here and names its header, text and room.
        EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, room), text)
            << grid->model()->headerData(column, Qt::Horizontal).toString().toStdString() << ": \""
            << text.toStdString() << "\" in " << room << " pixels";
    }
    // The texts the widths were tested against are the widest ones.
    const auto shown = [&](const char* header) {
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == header)
                return grid->model()->index(rows - 1, column).data().toString().toStdString();
        // An empty string when no header matches, which the I.G.V. check below uses to fall back
        // to the other register's padded header.
        return std::string();
    };
    EXPECT_EQ(shown("Vou"), "8888");
    EXPECT_EQ(shown("T/C"), "8888.8888");
    // The purchase grid heads this column "I.G.V.(a)" and the sales grid "I.G.V.    "; either must
    // show -9999999.99 with thousands separators and two decimals.
    EXPECT_EQ(shown("I.G.V.(a)").empty() ? shown("I.G.V.    ") : shown("I.G.V.(a)"), "-9,999,999.99");
}

// The name generator makes the test names end in Purchase and Sales rather than in an index.
INSTANTIATE_TEST_SUITE_P(Registers, ReviewWidths,
                         testing::Values(RegisterCase{"Purchase", dalvo::purchaseRegister, dalvo::COMPRA33},
                                         RegisterCase{"Sales", dalvo::salesRegister, dalvo::VENTA33}),
                         [](const testing::TestParamInfo<RegisterCase>& info) { return std::string(info.param.name); });

}  // namespace
