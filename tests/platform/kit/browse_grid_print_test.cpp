#include <gtest/gtest.h>

#include <QTest>

#include "kit_test_support.h"
#include "platform/kit/browse_grid.h"
#include "platform/rt/error_handler.h"
#include "support/fake_port.h"

namespace {

// A printer that cannot take the printout (its file cannot be made): the
// user is told, and the grid is back on its row.
TEST(GridPrint, APrintoutThePrinterCannotTakeIsReported) {
    kit_test::application();
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors(port, dir.path());
    dbf::WorkAreas areas(errors);
    dbf::createTable(dir / "items.dbf", {{"NAME", 'C', 10, 0}});
    dbf::Table* table = areas.open("items", dir / "items.dbf", {});
    ASSERT_NE(table, nullptr);
    for (const char* name : {"one", "two", "three"}) {
        table->appendBlank();
        table->putString("NAME", name);
    }
    table->flush();
    kit::BrowseGrid grid(nullptr, areas, "items", {{"Name", {}, "NAME", ""}}, port);
    const std::string pdf = (dir / "no such folder" / "out.pdf").string();
    auto printer = std::make_shared<kit_test::PdfPrinter>(pdf);
    grid.setReportPrinter(printer);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(grid.model()->index(2, 0));
    grid.Report();
    EXPECT_EQ(printer->previews, 1);
    ASSERT_EQ(port.alerts.size(), 1u);
    EXPECT_EQ(port.alerts[0].text, "The report could not be printed");
    EXPECT_EQ(grid.currentIndex().row(), 2);

    // A printer that takes it: nothing to say.
    port.alerts.clear();
    grid.setReportPrinter(std::make_shared<kit_test::PdfPrinter>((dir / "out.pdf").string()));
    grid.Report();
    EXPECT_TRUE(port.alerts.empty());
    EXPECT_NE(kit_test::pdfText((dir / "out.pdf").string()).find("three"), std::string::npos);
}

}  // namespace
