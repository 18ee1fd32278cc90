// This test program lives in a folder of its own, without "BWCC32.DLL" and
// "vantix2.DLL" beside it, so start-up finds neither library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "demo_schema.h"
#include "startup/start_up.h"
#include "support/closing_panel.h"
#include "support/context_fixture.h"
#include "support/gui_application.h"

namespace {

using testing_support::application;
using testing_support::ClosingPanel;

TEST(StartUpWithoutLibraries, SaysTheCustomControlsDidNotLoadAndTakesItsOwnBitmaps) {
    application();
    testing_support::ContextFixture f;
    demo::createCompanyDatabase(f.dir / "DEMO.MDB", true);
    std::string out;
    ASSERT_EQ(testing_support::runCommand(
                  std::string(testing_support::systemPython()) +
                      " -c \"import dbf,sys; t=dbf.Table(sys.argv[1], 'des C(40); servidor C(60); datos C(20)', "
                      "dbf_type='db3'); t.open(dbf.READ_WRITE); t.append(('Demo', sys.argv[2], 'DEMO.MDB')); "
                      "t.close()\" " +
                      (f.dir / "list.dbf").string() + " " + f.dir.path().string(),
                  &out),
              0)
        << out;
    std::filesystem::rename(f.dir / "list.dbf", f.dir / "empresa.zel");

    kit::Resources resources;
    ClosingPanel panel;
    EXPECT_EQ(dalvo::MAIN(f.ctx, resources, panel.hooks()), 0);

    // The message, then a normal start.
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, "Error code: 0 loading BWCC32.DLL");
    EXPECT_EQ(f.port.alerts[0].title, "Alert");
    EXPECT_EQ(panel.built, 1);
    EXPECT_EQ(f.vars.NOMCIA, "Demo");

    // No resource library: the program's own bitmaps answer.
    EXPECT_TRUE(resources.usingOwnModule());
    const auto png = resources.bitmap("END2");
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(image.size(), QSize(32, 32));
}

}  // namespace
