// The workbook import with a file operation of the table engine failing, at
// each operation in turn: every run ends in the error report or cleanly,
// never with an escaping exception, and leaves a work table other programs
// read (or none, where creating it failed).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "registers/register_layout.h"
#include "registers/workbook_import.h"
#include "support/context_fixture.h"
#include "support/failing_operation.h"
#include "support/python_dbf.h"
#include "import_support.h"

namespace {

struct Pass {
    rt::ErrorChoice answer;
    bool persistent;  // every operation from the Nth on fails, as on a full disk
};

const char* answerName(rt::ErrorChoice answer) {
    switch (answer) {
    case rt::ErrorChoice::Retry: return "Retry";
    case rt::ErrorChoice::Default: return "Default";
    case rt::ErrorChoice::Quit: return "Quit";
    }
    return "?";
}

void PrintTo(const Pass& pass, std::ostream* os) {
    *os << answerName(pass.answer) << (pass.persistent ? ", every later operation failing too" : ", one failure");
}

class ImportFaults : public ::testing::TestWithParam<Pass> {};

TEST_P(ImportFaults, EachFailingOperationEndsInTheReportAndLeavesAReadableTable) {
    const Pass pass = GetParam();
    testing_support::ContextFixture f;
    // The sales workbook raises no report of its own.
    import_test::placeWorkbook(f.dir.path(), "sales.xlsx", "ventaAPP.xlsx");
    const auto table = f.dir / "ventaxls.dbf";
    const auto kept = f.dir / "kept";
    std::filesystem::create_directories(kept);
    std::vector<std::filesystem::path> left;
    std::uint64_t n = 1;
    for (; n < 2000; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        f.areas.close("ventaxls");
        std::filesystem::remove(table);
        f.port.errors.clear();
        f.port.choices.assign(40, pass.answer);

        bool imported = false;
        const bool hit = testing_support::runWithFailingOperation(n, pass.persistent, [&] {
            imported = dalvo::importWorkbook(f.ctx, dalvo::salesRegister());
            f.areas.close("ventaxls");
        });
        f.areas.close("ventaxls");

        if (hit) {
            EXPECT_FALSE(f.port.errors.empty()) << "a failed operation went unreported";
        }
        if (std::filesystem::exists(table)) {
            left.push_back(kept / (std::to_string(n) + ".dbf"));
            std::filesystem::copy_file(table, left.back());
        } else {
            EXPECT_FALSE(imported);
        }
        if (!hit) {
            EXPECT_TRUE(imported);
            EXPECT_TRUE(f.port.errors.empty());
            break;
        }
    }
    // The last run was not reached by the fault: every row, and no report.
    EXPECT_GT(n, 3u);
    EXPECT_LT(n, 2000u);
    auto done = dbf::Table::open(table, {dbf::Share::Shared, true, false}, f.errors);
    EXPECT_GT(done->recCount(), 0u);
    EXPECT_EQ(testing_support::unreadableByPythonDbf(left), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, ImportFaults,
                         ::testing::Values(Pass{rt::ErrorChoice::Default, false}, Pass{rt::ErrorChoice::Quit, false},
                                           Pass{rt::ErrorChoice::Default, true}),
                         [](const testing::TestParamInfo<Pass>& info) {
                             return std::string(answerName(info.param.answer)) +
                                    (info.param.persistent ? "ToEveryLaterFailure" : "ToOneFailure");
                         });

}  // namespace
