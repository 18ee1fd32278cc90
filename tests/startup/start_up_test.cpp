/*
 * Runs MAIN, the start-up, on prepared working folders with a ClosingPanel's hooks. Some start-ups
 * must end with one alert and no panel built; others must open the first live company and build
 * the panel once. Custom-control registration through BWCCREGISTER is also checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "company_fixture.h"
#include "platform/win/paths.h"
#include "startup/start_up.h"
#include "support/closing_panel.h"
#include "support/gui_application.h"

namespace {

using testing_support::CompanyFixture;
using testing_support::application;
using testing_support::ClosingPanel;

// Start-ups that end with one message and no window, each from the folder
// its case leaves.
struct EndingCase {
    const char* label;
    void (*prepare)(CompanyFixture& f);
    // The text and title the single alert must carry.
    const char* text;
    const char* title;
};

// With no company list, a first company whose file is missing, or one whose file is not an .MDB,
// MAIN returns 0, the panel is never built and exactly one alert is raised.
TEST(StartUp, EachRefusalEndsWithItsMessageAndNoWindow) {
    const std::vector<EndingCase> cases = {
        {"no company list", [](CompanyFixture&) {},
         "TIENE QUE COPIAR EL ARCHIVO EMPRESA.ZEL DE LA CARPETA TALVORA1617", " "},
        {"first company's database missing",
         [](CompanyFixture& f) {
             testing_support::writeCompanyList(f.dir / "empresa.zel",
                                               {{"Sin base", f.dir.path().string(), "NADA.MDB"}});
         },
         "LA RUTA NO EXISTE, NO ESTA AUTORIZADO A CREAR EMPRESAS", "Alert"},
        {"first company's file no database",
         [](CompanyFixture& f) {
             testing_support::writeCompanyList(f.dir / "empresa.zel",
                                               {{"Otra", f.dir.path().string(), "DEMO.TXT"}});
         },
         "Tiene que seleccionar una base de datos Acces", "Alert"},
    };
    application();
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.label);
        CompanyFixture f;
        c.prepare(f);
        kit::Resources resources;
        ClosingPanel panel;
        EXPECT_EQ(dalvo::MAIN(f.ctx, resources, panel.hooks()), 0);
        EXPECT_EQ(panel.built, 0);
        EXPECT_TRUE(f.port.errors.empty());
        ASSERT_EQ(f.port.alerts.size(), 1u);
        EXPECT_EQ(f.port.alerts[0].text, c.text);
        EXPECT_EQ(f.port.alerts[0].title, c.title);
    }
}

TEST(StartUp, OpensTheFirstLiveCompanyShowsTheWindowAndEndsWhenItCloses) {
    application();
    CompanyFixture f;
    f.makeCompany("DEMO.MDB");
    // The first entry carries true and Demo SAC is expected to open, so the flagged entry is
    // passed over.
    testing_support::writeCompanyList(f.dir / "empresa.zel", {{"Borrada", f.dir.path().string(), "X.MDB", true},
                                                              {"Demo SAC", f.dir.path().string(), "DEMO.MDB"}});
    kit::Resources resources;
    ClosingPanel panel;
    EXPECT_EQ(dalvo::MAIN(f.ctx, resources, panel.hooks()), 0);
    EXPECT_EQ(panel.built, 1);
    EXPECT_TRUE(f.port.alerts.empty());  // both libraries lie beside the program
    EXPECT_FALSE(resources.usingOwnModule());
    EXPECT_EQ(f.vars.NOMCIA, "Demo SAC");
    // CRUTA holds the working folder without its drive, as win::folderNoDrive gives it.
    EXPECT_EQ(f.vars.CRUTA, win::folderNoDrive(f.dir.path()));
    EXPECT_TRUE(f.areas.isOpen("emp"));
    EXPECT_TRUE(f.areas.isOpen("plan"));
    EXPECT_TRUE(f.areas.isOpen("pc"));
    // Start-up leaves deleted records hidden in the work areas.
    EXPECT_TRUE(f.areas.hideDeleted());
}

TEST(StartUp, RegistersTheCustomControlsThroughTheLibraryBesideTheProgram) {
    CompanyFixture f;
    // The result is optional; a value of 1 with no alert counts as registered.
    const auto result = dalvo::BWCCREGISTER(f.ctx, 1234);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 1);
    EXPECT_TRUE(f.port.alerts.empty());
}

}  // namespace
