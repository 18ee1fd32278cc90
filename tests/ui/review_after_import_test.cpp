/*
 * Parameterized over the purchase and sales registers: each case places a fixture workbook,
 * imports it, then opens the register's review in the same context. It checks that exactly one
 * review window opens, that its grid has one row per record of the table the import left open, and
 * that the date and number columns agree, record by record, with the table's values.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "registers/import_support.h"
#include "registers/workbook_import.h"
#include "review_test_support.h"
#include "support/context_fixture.h"
#include "ui/review_windows.h"

namespace {

struct ImportCase {
    const char* name;
    const char* fixture;
    const char* workbook;
    // Returns the register layout, whose workTable names the table the import fills.
    const dalvo::RegisterLayout& (*layout)();
    void (*review)(dalvo::Context&);
};

// Lets test output name a case by its register rather than by its bytes.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ReviewAfterImport : public review_test::ReviewTest<testing::TestWithParam<ImportCase>> {};

// A review opened right after an import in the same run uses the table the
// import left open and shows its rows by the review's display rules.
TEST_P(ReviewAfterImport, UsesTheTableTheImportLeftOpen) {
    const ImportCase& c = GetParam();
    import_test::placeWorkbook(f.dir.path(), c.fixture, c.workbook);
    ASSERT_TRUE(dalvo::importWorkbook(f.ctx, c.layout()));
    dbf::Table* table = f.areas.get(c.layout().workTable);
    ASSERT_NE(table, nullptr);
    const std::uint32_t rows = table->recCount();
    ASSERT_GT(rows, 0u);

    c.review(f.ctx);
    const auto windows = review_test::reviewWindows();
    ASSERT_EQ(windows.size(), 1u);
    kit::BrowseGrid* grid = review_test::gridOf(windows[0]);
    ASSERT_NE(grid, nullptr);
    // The review keeps the same table object the import opened rather than opening another.
    EXPECT_EQ(f.areas.get(c.layout().workTable), table);
    ASSERT_EQ(grid->model()->rowCount(), static_cast<int>(rows));
    for (std::uint32_t record = 1; record <= rows; ++record) {
        // Records count from 1 and grid rows from 0, so record n is row n - 1.
        table->go(record);
        const int row = static_cast<int>(record) - 1;
        // Column 3 shows fecha and column 5 shows numero, as the column tables order them.
        EXPECT_EQ(grid->model()->index(row, 3).data().toString().toStdString(), table->getDate("fecha").toText());
        EXPECT_EQ(grid->model()->index(row, 5).data().toString().toStdString(),
                  import_test::stored(*table, "numero"));
    }
    EXPECT_TRUE(f.port.alerts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Registers, ReviewAfterImport,
    testing::Values(ImportCase{"Purchase", "purchase.xlsx", "compraAPP.xlsx", dalvo::purchaseRegister, dalvo::COMPRA33},
                    ImportCase{"Sales", "sales.xlsx", "ventaAPP.xlsx", dalvo::salesRegister, dalvo::VENTA33}),
    [](const testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

}  // namespace
