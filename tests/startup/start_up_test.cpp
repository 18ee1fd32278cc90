#include <gtest/gtest.h>

#include <QApplication>

#include "company_fixture.h"
#include "platform/win/paths.h"
#include "startup/start_up.h"
#include "support/closing_panel.h"
#include "support/gui_application.h"

namespace {

using testing_support::CompanyFixture;
using testing_support::application;
using testing_support::ClosingPanel;

TEST(StartUp, WithoutTheCompanyListItSaysSoUnderABlankTitleAndEnds) {
    application();
    CompanyFixture f;
    kit::Resources resources;
    ClosingPanel panel;
    EXPECT_EQ(dalvo::MAIN(f.ctx, resources, panel.hooks()), 0);
    EXPECT_EQ(panel.built, 0);
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, "TIENE QUE COPIAR EL ARCHIVO EMPRESA.ZEL DE LA CARPETA TALVORA1617");
    EXPECT_EQ(f.port.alerts[0].title, " ");
}

TEST(StartUp, OpensTheFirstLiveCompanyShowsTheWindowAndEndsWhenItCloses) {
    application();
    CompanyFixture f;
    f.makeCompany("DEMO.MDB");
    testing_support::writeCompanyList(f.dir / "empresa.zel", {{"Borrada", f.dir.path().string(), "X.MDB", true},
                                                              {"Demo SAC", f.dir.path().string(), "DEMO.MDB"}});
    kit::Resources resources;
    ClosingPanel panel;
    EXPECT_EQ(dalvo::MAIN(f.ctx, resources, panel.hooks()), 0);
    EXPECT_EQ(panel.built, 1);
    EXPECT_TRUE(f.port.alerts.empty());  // both libraries lie beside the program
    EXPECT_FALSE(resources.usingOwnModule());
    EXPECT_EQ(f.vars.NOMCIA, "Demo SAC");
    EXPECT_EQ(f.vars.CRUTA, win::folderNoDrive(f.dir.path()));
    EXPECT_TRUE(f.areas.isOpen("emp"));
    EXPECT_TRUE(f.areas.isOpen("plan"));
    EXPECT_TRUE(f.areas.isOpen("pc"));
    EXPECT_TRUE(f.areas.hideDeleted());
}

TEST(StartUp, ARefusedFirstCompanyEndsWithoutAWindow) {
    application();
    CompanyFixture f;
    testing_support::writeCompanyList(f.dir / "empresa.zel", {{"Sin base", f.dir.path().string(), "NADA.MDB"}});
    kit::Resources resources;
    ClosingPanel panel;
    EXPECT_EQ(dalvo::MAIN(f.ctx, resources, panel.hooks()), 0);
    EXPECT_EQ(panel.built, 0);
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, "LA RUTA NO EXISTE, NO ESTA AUTORIZADO A CREAR EMPRESAS");
}

TEST(StartUp, RegistersTheCustomControlsThroughTheLibraryBesideTheProgram) {
    CompanyFixture f;
    const auto result = dalvo::BWCCREGISTER(f.ctx, 1234);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 1);
    EXPECT_TRUE(f.port.alerts.empty());
}

}  // namespace
