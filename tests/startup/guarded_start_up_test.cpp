// Whatever escapes a routine of the system reaches the run-time error report
// with Quit as the only choice, error.log holds it, and the run ends with
// exit code 1: at start-up, while the panel is built, and inside a tile's
// action during the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <fstream>
#include <functional>
#include <new>

#include "company_fixture.h"
#include "platform/ado/ado.h"
#include "platform/dbf/table.h"
#include "platform/excel/workbook_file.h"
#include "platform/kit/guarded_action.h"
#include "platform/rt/guarded_routine.h"
#include "startup/start_up.h"
#include "support/gui_application.h"
#include "support/temp_dir.h"

namespace {

using testing_support::CompanyFixture;
using testing_support::application;
using testing_support::readFile;

struct Failure {
    const char* label;
    std::function<void(const std::filesystem::path& folder)> fail;  // throws, as the layer does
    const char* reported;                                           // in the report and in error.log
};

std::vector<Failure> failures() {
    return {
        {"table engine",
         [](const std::filesystem::path& folder) {
             // Removing every record of a table open shared is refused.
             dbf::createTable(folder / "t.dbf", {{"a", 'C', 3, 0}});
             testing_support::FakePort port;
             rt::ErrorHandler errors(port, folder);
             auto table = dbf::Table::open(folder / "t.dbf", {dbf::Share::Shared, false, false}, errors);
             table->zap();
         },
         "dbf::Error"},
        {"record set",
         [](const std::filesystem::path&) {
             ado::Recordset rows({"cuenta"}, {});
             rows.field("cuenta");  // past the end
         },
         "ado::Error"},
        {"workbook",
         [](const std::filesystem::path& folder) { excel::findWorkbookFile((folder / "none").string()); },
         "excel::Error"},
        {"memory", [](const std::filesystem::path&) { throw std::bad_alloc(); }, "Not enough memory"},
        {"file I/O",
         [](const std::filesystem::path& folder) {
             std::ofstream out;
             out.exceptions(std::ios::failbit | std::ios::badbit);
             out.open(folder / "no such folder" / "vou.txt");
         },
         "iostream error"},
        {"anything", [](const std::filesystem::path&) { throw 7; }, "int"},
    };
}

TEST(GuardedStartUp, EachKindOfEscapingFailureIsOneQuitOnlyReportAndExitCodeOne) {
    for (const Failure& failure : failures()) {
        testing_support::ContextFixture f;
        f.port.choices = {rt::ErrorChoice::Default};  // not offered: the run still ends
        int exitCode = 0;
        try {
            rt::runGuarded(f.errors, "I_COMPRA", [&] {
                rt::Routine routine(f.errors, "I_COMPRA");
                failure.fail(f.dir.path());
            });
        } catch (const rt::QuitRequested& quit) {
            exitCode = quit.exitCode;
        }
        EXPECT_EQ(exitCode, 1) << failure.label;
        ASSERT_EQ(f.port.errors.size(), 1u) << failure.label;
        EXPECT_FALSE(f.port.errors[0].allowRetry) << failure.label;
        EXPECT_FALSE(f.port.errors[0].allowDefault) << failure.label;
        EXPECT_NE(f.port.errors[0].text.find(failure.reported), std::string::npos)
            << failure.label << "\n" << f.port.errors[0].text;
        const std::string log = readFile(f.dir / "error.log");
        EXPECT_EQ(log, f.port.errors[0].text) << failure.label;
        EXPECT_NE(log.find("Called from: I_COMPRA"), std::string::npos) << failure.label;
    }
}

// A working folder where the first company opens.
void startableFolder(CompanyFixture& f) {
    f.makeCompany("DEMO.MDB");
    testing_support::writeCompanyList(f.dir / "empresa.zel", {{"Demo SAC", f.dir.path().string(), "DEMO.MDB"}});
}

TEST(GuardedStartUp, APanelBuilderThatThrowsIsReportedAndEndsTheRun) {
    application();
    CompanyFixture f;
    f.errors.setEventLoopRunning(false);  // as at start-up
    startableFolder(f);
    kit::Resources resources;
    dalvo::StartupHooks hooks;
    hooks.buildPanel = [](kit::MainWindow&, const dalvo::StartupFonts&) { throw std::runtime_error("no tiles"); };
    int exitCode = 0;
    try {
        dalvo::MAIN(f.ctx, resources, hooks);
    } catch (const rt::QuitRequested& quit) {
        exitCode = quit.exitCode;
    }
    EXPECT_EQ(exitCode, 1);
    ASSERT_EQ(f.port.errors.size(), 1u);
    const std::string log = readFile(f.dir / "error.log");
    EXPECT_NE(log.find("no tiles"), std::string::npos) << log;
    EXPECT_NE(log.find("BUILDMETROPANEL"), std::string::npos) << log;
    EXPECT_NE(log.find("Called from: MAIN"), std::string::npos) << log;
}

TEST(GuardedStartUp, AFailingTileActionEndsTheLoopAndStartUpReturnsCodeOne) {
    application();
    CompanyFixture f;
    f.errors.setEventLoopRunning(false);
    startableFolder(f);
    kit::Resources resources;
    dalvo::StartupHooks hooks;
    bool handlerReturned = false;
    hooks.buildPanel = [&](kit::MainWindow& window, const dalvo::StartupFonts&) {
        // The purchase tile pressed once the loop runs; its posting meets an
        // I/O error nobody handles.
        QTimer::singleShot(0, &window, [&] {
            kit::runGuardedAction(f.errors, "I_COMPRA", [&] {
                rt::Routine routine(f.errors, "I_COMPRA");
                throw dbf::Error(dbf::Error::Code::Io, "cannot write compraxls.dbf");
            });
            handlerReturned = true;
        });
        QTimer::singleShot(10000, &window, [&window] { window.end(); });  // only if the Quit failed
    };
    EXPECT_EQ(dalvo::MAIN(f.ctx, resources, hooks), 1);
    EXPECT_TRUE(handlerReturned);
    ASSERT_EQ(f.port.errors.size(), 1u);
    const std::string log = readFile(f.dir / "error.log");
    EXPECT_NE(log.find("cannot write compraxls.dbf"), std::string::npos) << log;
    EXPECT_NE(log.find("Called from: I_COMPRA"), std::string::npos) << log;
    EXPECT_TRUE(f.areas.isOpen("emp"));  // the tables are closed as the process ends
}

}  // namespace
