// The company list and the company database are found as the Windows file
// system finds them: letter case does not matter, and the file opened is the
// one found on disk.
#include <gtest/gtest.h>

#include <QApplication>

#include "company_fixture.h"
#include "platform/rt/xbase_text.h"
#include "startup/company_opening.h"
#include "startup/start_up.h"
#include "support/closing_panel.h"
#include "support/gui_application.h"

namespace {

using testing_support::CompanyFixture;
using testing_support::application;
using testing_support::ClosingPanel;

const char* const kMissingPath = "LA RUTA NO EXISTE, NO ESTA AUTORIZADO A CREAR EMPRESAS";

TEST(FileCase, TheCompanyDatabaseIsFoundWhateverItsLetterCase) {
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, bool>> onDisk;  // file, with the sample chart
        const char* folder;                                // below the working folder, "" for none
        const char* datos;
        bool opens;
        bool sampleChart;  // the copies show which file was opened
    } cases[] = {
        {"exact", {{"DEMO.MDB", true}}, "", "DEMO.MDB", true, true},
        {"upper asked, lower on disk", {{"demo.mdb", true}}, "", "DEMO.MDB", true, true},
        {"lower asked, upper on disk", {{"DEMO.MDB", true}}, "", "demo.mdb", true, true},
        {"mixed", {{"Demo.Mdb", true}}, "", "dEMO.mDB", true, true},
        {"folder in another case", {{"demo.mdb", true}}, "Empresas", "DEMO.MDB", true, true},
        {"missing", {{"OTRA.MDB", true}}, "", "DEMO.MDB", false, false},
        {"two differing in case, the exact one", {{"DEMO.MDB", true}, {"demo.mdb", false}}, "", "demo.mdb", true,
         false},
        {"two differing in case, the other exact one", {{"DEMO.MDB", true}, {"demo.mdb", false}}, "", "DEMO.MDB",
         true, true},
        {"two differing in case, neither exact", {{"DEMO.MDB", true}, {"demo.mdb", false}}, "", "Demo.mdb", true,
         true},  // the first in byte order: "DEMO.MDB"
    };
    for (const Case& c : cases) {
        CompanyFixture f;
        // The folder is "Empresas" on disk and "EMPRESAS" in the list.
        std::filesystem::path folder = f.dir.path();
        std::string servidor = f.dir.path().string();
        if (*c.folder) {
            folder /= c.folder;
            std::filesystem::create_directory(folder);
            servidor += "\\EMPRESAS";
        }
        for (const auto& [file, sample] : c.onDisk) demo::createCompanyDatabase(folder / file, sample);
        f.openList({{"Andina", servidor, c.datos}});

        const bool opened = dalvo::RUTAFILES(f.ctx);

        EXPECT_EQ(opened, c.opens) << c.label;
        if (!c.opens) {
            ASSERT_EQ(f.port.alerts.size(), 1u) << c.label;
            EXPECT_EQ(f.port.alerts[0].text, kMissingPath) << c.label;
            EXPECT_EQ(f.vars.OCON, nullptr) << c.label;
            continue;
        }
        EXPECT_TRUE(f.port.alerts.empty()) << c.label;
        EXPECT_TRUE(f.port.errors.empty()) << c.label;
        EXPECT_EQ(f.vars.NOMCIA, "Andina") << c.label;
        ASSERT_NE(f.vars.OCON, nullptr) << c.label;
        EXPECT_TRUE(f.vars.OCON->isOpen()) << c.label;
        dbf::Table* plan = f.areas.get("plan");
        ASSERT_NE(plan, nullptr) << c.label;
        EXPECT_EQ(plan->liveCount() > 0, c.sampleChart) << c.label;
        // Nothing was created beside the files that were there.
        std::size_t databases = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (rt::upper(entry.path().extension().string()) == ".MDB") ++databases;
        EXPECT_EQ(databases, c.onDisk.size()) << c.label;
    }
}

TEST(FileCase, TheCompanyListIsFoundInAnyLetterCase) {
    application();
    CompanyFixture f;
    f.makeCompany("DEMO.MDB");
    testing_support::writeCompanyList(f.dir / "EMPRESA.ZEL", {{"Demo SAC", f.dir.path().string(), "DEMO.MDB"}});
    kit::Resources resources;
    ClosingPanel panel;
    EXPECT_EQ(dalvo::MAIN(f.ctx, resources, panel.hooks()), 0);
    EXPECT_EQ(panel.built, 1);
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_EQ(f.vars.NOMCIA, "Demo SAC");
    EXPECT_TRUE(f.areas.isOpen("emp"));
}

}  // namespace
