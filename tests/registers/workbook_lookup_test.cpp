// The register workbooks are found with their letter case ignored, as the
// Windows file system finds them: the import's entry test and the workbook it
// reads, and the template writers' test for a workbook already there.
#include <gtest/gtest.h>

#include <fstream>

#include "registers/register_layout.h"
#include "registers/workbook_import.h"
#include "registers/workbook_path.h"
#include "support/context_fixture.h"
#include "import_support.h"

namespace {

TEST(WorkbookLookup, TheWorkFolderHasAFileWhateverItsLetterCase) {
    struct Case {
        const char* onDisk;
        const char* asked;
        bool has;
    } cases[] = {
        {"compraAPP.xlsx", "compraAPP.xlsx", true}, {"compraapp.xlsx", "compraAPP.xlsx", true},
        {"COMPRAAPP.XLS", "compraAPP.xls", true},   {"VentaApp.Xlsx", "ventaAPP.xlsx", true},
        {"compraAPP", "compraAPP.xlsx", false},      {"compraAPP.xlsx", "compraAPP.xls", false},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        std::ofstream(dir / c.onDisk) << "x";
        EXPECT_EQ(dalvo::workFolderHas(dir.path(), c.asked), c.has) << c.onDisk << " / " << c.asked;
    }
}

// The rows of the imported workbook show that the file on disk was read.
TEST(WorkbookLookup, TheImportReadsTheWorkbookSavedInAnotherLetterCase) {
    struct Case {
        const char* fixture;
        const char* onDisk;
        const dalvo::RegisterLayout& (*layout)();
        const char* table;
        std::uint32_t rows;
    } cases[] = {
        {"stop_fin.xlsx", "compraapp.xlsx", dalvo::purchaseRegister, "compraxls", 2},
        {"multi_sheet.xls", "COMPRAAPP.XLS", dalvo::purchaseRegister, "compraxls", 2},
        {"no_stop.xlsx", "CompraApp.XLSX", dalvo::purchaseRegister, "compraxls", 4},
        {"sales.xlsx", "ventaapp.xlsx", dalvo::salesRegister, "ventaxls", 2},
        {"sales.xls", "VENTAAPP.xls", dalvo::salesRegister, "ventaxls", 2},
    };
    for (const Case& c : cases) {
        testing_support::ContextFixture f;
        import_test::placeWorkbook(f.dir.path(), c.fixture, c.onDisk);

        EXPECT_TRUE(dalvo::importWorkbook(f.ctx, c.layout())) << c.onDisk;

        EXPECT_TRUE(f.port.alerts.empty()) << c.onDisk;  // not "Primero ingresar data en Excel"
        EXPECT_TRUE(f.port.errors.empty()) << c.onDisk;
        dbf::Table* table = f.areas.get(c.table);
        ASSERT_NE(table, nullptr) << c.onDisk;
        EXPECT_EQ(table->recCount(), c.rows) << c.onDisk;
    }
}

}  // namespace
