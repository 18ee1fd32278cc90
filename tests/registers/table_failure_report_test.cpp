// A failure of the table engine writes the same report whichever routine met
// it: the local copies of the company opening and the work table of an import
// create their tables on the same disk, and a full disk must read the same in
// both reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registers/register_layout.h"
#include "registers/workbook_import.h"
#include "startup/local_copies.h"
#include "support/context_fixture.h"
#include "support/failing_operation.h"
#include "import_support.h"

namespace {

struct Creator {
    const char* label;
    void (*prepare)(testing_support::ContextFixture& f);
    void (*run)(dalvo::Context& ctx);
    const char* table;  // the table whose creation fails
};

// The line of the report that names the error.
std::string descriptionLine(const std::string& report) {
    const auto start = report.find("Error description: ");
    if (start == std::string::npos) return {};
    return report.substr(start, report.find('\n', start) - start);
}

TEST(TableFailureReport, AFailingCreateReadsTheSameWhoeverCreates) {
    const std::vector<Creator> creators = {
        {"local copies", [](testing_support::ContextFixture&) {}, [](dalvo::Context& ctx) { dalvo::CREATMP(ctx); },
         "zel_plan"},
        {"purchase work table",
         [](testing_support::ContextFixture& f) {
             import_test::placeWorkbook(f.dir.path(), "purchase.xlsx", "compraAPP.xlsx");
         },
         [](dalvo::Context& ctx) { dalvo::importWorkbook(ctx, dalvo::purchaseRegister()); }, "compraxls"},
        {"sales work table",
         [](testing_support::ContextFixture& f) {
             import_test::placeWorkbook(f.dir.path(), "sales.xlsx", "ventaAPP.xlsx");
         },
         [](dalvo::Context& ctx) { dalvo::importWorkbook(ctx, dalvo::salesRegister()); }, "ventaxls"},
    };
    for (const Creator& creator : creators) {
        SCOPED_TRACE(creator.label);
        testing_support::ContextFixture f;
        creator.prepare(f);
        f.port.choices = {rt::ErrorChoice::Default};
        // The first file operation of the table engine is the creation of
        // the first table.
        ASSERT_TRUE(testing_support::runWithFailingOperation(1, false, [&] { creator.run(f.ctx); }));
        ASSERT_FALSE(f.port.errors.empty());
        const rt::ErrorDialog& report = f.port.errors.front();
        EXPECT_EQ(report.title, "Error DBFCDX/1011");
        EXPECT_EQ(descriptionLine(report.text), "Error description: Error DBFCDX/1011  Write error");
        EXPECT_NE(report.text.find(std::string("   Operation: create ") + creator.table + " ("), std::string::npos)
            << report.text;
        EXPECT_TRUE(report.allowRetry);
        EXPECT_TRUE(report.allowDefault);
    }
}

}  // namespace
