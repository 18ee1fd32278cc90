/*
 * Exercises BUILDMETROPANEL on a generated demo folder. PanelFixture opens the first demo company,
 * runs RUTAFILES, builds FreeImage and Pictures, and builds the panel on a maximized main window,
 * so each test starts from the panel as start-up leaves it. Its two constructor parameters let a
 * test name a FreeImage library that does not load, or alter the folder before anything reads it.
 * Tests then look at the tiles in order, the one direct label holding the company name, wheel
 * sliding, and what clicks leave in the fixture's port: opened documents, alerts or errors.
 * runMain instead runs MAIN with a buildPanel hook to check exit codes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <fstream>
#include <functional>
#include <memory>

#include "demo_folder.h"
#include "platform/kit/main_window.h"
#include "platform/kit/metro_panel.h"
#include "platform/kit/table_list.h"
#include "platform/rt/xbase_text.h"
#include "startup/company_opening.h"
#include "support/context_fixture.h"
#include "support/gui_application.h"
#include "support/startup_fonts.h"
#include "ui/metro_panel_builder.h"

namespace {

using testing_support::ContextFixture;
using testing_support::application;
using testing_support::startupFonts;

// The demo folder as the working folder, its first company open, and the
// panel built on a maximized main window as start-up builds it.
struct PanelFixture : ContextFixture {
    dalvo::StartupFonts fonts = startupFonts();
    // Built only after the demo folder exists; declared before pictures, which is given
    // *freeImage, so it is destroyed after pictures.
    std::unique_ptr<kit::FreeImage> freeImage;
    std::unique_ptr<kit::Pictures> pictures;
    kit::Resources resources;
    std::unique_ptr<kit::MainWindow> window;
    // Not owned: it is the window's client, and null when that client is not a MetroPanel.
    kit::MetroPanel* panel = nullptr;

    explicit PanelFixture(const std::string& freeImageLibrary = kit::FreeImage::kDefaultLibrary,
                          const std::function<void(const std::filesystem::path&)>& prepare = {}) {
        application();
        demo::makeDemoFolder(dir.path());
        // Runs after the demo folder is made and before the company is opened or any picture
        // loaded.
        if (prepare) prepare(dir.path());
        ctx.screen = {1366, 768, 1366, 745};
        vars.CRUTA = "\\work";
        // The company table is opened shared under "emp" before RUTAFILES, which must succeed for
        // the build to go on.
        areas.open("emp", dir / "empresa.zel", {dbf::Share::Shared, false, false});
        EXPECT_TRUE(dalvo::RUTAFILES(ctx));
        freeImage = std::make_unique<kit::FreeImage>(freeImageLibrary);
        pictures = std::make_unique<kit::Pictures>(port, *freeImage);
        window = std::make_unique<kit::MainWindow>(Qt::black, QColor(0, 0, 128));
        window->maximize();
        dalvo::BUILDMETROPANEL(ctx, *window, fonts, *pictures, resources);
        // The build installs the panel as the window's client widget, recovered here by cast.
        panel = qobject_cast<kit::MetroPanel*>(window->client());
    }
    // Tile numbers count from 1 in the order tilesInOrder gives, so tile(1) is the company tile.
    kit::MetroTile* tile(int number) const { return panel->tilesInOrder().at(static_cast<size_t>(number - 1)); }
    std::vector<QLabel*> labels() const {
        // Direct children only, so labels inside tiles are not counted and the company name stands
        // alone.
        const QList<QLabel*> found = panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        return {found.begin(), found.end()};
    }
};

// The state each tile must have, listed in tilesInOrder order.
struct TileRow {
    const char* caption;
    bool wide;
    QColor pane;
    kit::Corner captionAt;
    const char* body;
    QRect place;
};

// Wide tiles are 228 wide, two 110-pixel buttons with an 8-pixel gap, and rows sit at 250, 368 and
// 486, each 110 plus 8 below the last.
const TileRow kTiles[] = {
    {"Empresa", true, QColor(57, 181, 74), kit::Corner::BottomRight, "", {100, 250, 228, 110}},
    {"WEB", false, QColor(0, 113, 188), kit::Corner::TopRight, "", {100, 368, 110, 110}},
    {"Salir", false, QColor(247, 147, 30), kit::Corner::TopRight, "", {218, 368, 110, 110}},
    {"Compras", true, QColor(252, 238, 33), kit::Corner::TopRight, "en Excel", {360, 250, 228, 110}},
    {"Agregar", true, QColor(237, 28, 36), kit::Corner::TopRight, "Compras; de Excel", {360, 368, 228, 110}},
    {"Compras", true, QColor(0, 169, 157), kit::Corner::TopRight, "Revisar; desde Talvora", {360, 486, 228, 110}},
    {"Ventas", true, QColor(252, 238, 33), kit::Corner::TopRight, "en Excel", {652, 250, 228, 110}},
    {"Agregar", true, QColor(237, 28, 36), kit::Corner::TopRight, "Ventas; de Excel", {652, 368, 228, 110}},
    {"Ventas", true, QColor(0, 159, 157), kit::Corner::TopRight, "Revisar; desde Talvora", {652, 486, 228, 110}},
    {"Guia de Uso", true, QColor(128, 0, 128), kit::Corner::TopRight, "", {912, 250, 228, 110}},
};

TEST(BuildMetroPanel, TheTenTilesTheTitleTheLabelAndTheBackground) {
    PanelFixture f;
    ASSERT_NE(f.panel, nullptr);
    EXPECT_TRUE(f.panel->isVisible());
    EXPECT_EQ(f.panel->title(), "Dalvo 1617");
    EXPECT_EQ(f.panel->textColour(), QColor(0, 128, 0));
    EXPECT_EQ(f.panel->paneColour(), QColor(255, 255, 255));
    EXPECT_EQ(f.panel->titleFont().pixelSize(), 52);
    EXPECT_FALSE(f.panel->titleFont().bold());
    EXPECT_FALSE(f.panel->designMode());
    EXPECT_EQ(f.panel->sliderTop(), 170);
    EXPECT_EQ(f.panel->metroGeometry().top, 250);
    EXPECT_EQ(f.panel->metroGeometry().margin, 100);
    EXPECT_EQ(f.panel->metroGeometry().buttonSize, 110);
    EXPECT_EQ(f.panel->background().size(), QSize(1366, 768));  // lego.png through FreeImage
    // The wheel test below slides by exactly this amount.
    EXPECT_EQ(f.panel->slidingRange(), 812);

    const auto tiles = f.panel->tilesInOrder();
    ASSERT_EQ(tiles.size(), 10u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto& b = tiles[i]->button();
        const TileRow& want = kTiles[i];
        EXPECT_EQ(b.caption, want.caption) << i + 1;
        EXPECT_EQ(b.wide, want.wide) << i + 1;
        EXPECT_EQ(b.paneColour, want.pane) << i + 1;
        EXPECT_EQ(b.textColour, QColor(255, 255, 255)) << i + 1;
        EXPECT_EQ(b.captionAt, want.captionAt) << i + 1;
        EXPECT_EQ(b.pictureAt, kit::Corner::BottomLeft) << i + 1;
        EXPECT_EQ(b.body, want.body) << i + 1;
        EXPECT_EQ(b.picture.size(), QSize(64, 64)) << i + 1;
        EXPECT_EQ(tiles[i]->geometry(), want.place) << i + 1;
    }

    const auto labels = f.labels();
    ASSERT_EQ(labels.size(), 1u);
    // The label shows the description of the first demo company, the one the fixture opened.
    EXPECT_EQ(labels[0]->text().toStdString(), demo::demoCompanies()[0].des);
    EXPECT_EQ(labels[0]->geometry(), QRect(100, 100, 500, 40));
    EXPECT_EQ(labels[0]->font().pixelSize(), 30);
    EXPECT_TRUE(labels[0]->font().bold());
    EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_FALSE(labels[0]->autoFillBackground());
    EXPECT_TRUE(f.port.alerts.empty());
}

TEST(BuildMetroPanel, TheMainWindowsWheelSlidesThePanel) {
    PanelFixture f;
    // Thirty downward steps of -120 reach the end; the offset stops at -812, the negative of
    // slidingRange.
    for (int i = 0; i < 30; ++i) {
        QWheelEvent wheel(QPointF(5, 5), f.window->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.window.get(), &wheel);
    }
    EXPECT_EQ(f.panel->slideOffset(), -812);
    // Tile 10 starts at x 912, and 912 - 812 gives 100, so tiles move with the offset just as the
    // label does.
    EXPECT_EQ(f.tile(10)->x(), 100);
    EXPECT_EQ(f.labels()[0]->x(), 100 - 812);
}

TEST(BuildMetroPanel, TheWebAndGuideTilesOpenThroughTheShell) {
    PanelFixture f;
    std::error_code ec;
    // The error_code overload keeps a failing query from throwing before the folder is changed.
    const auto before = std::filesystem::current_path(ec);
    std::filesystem::current_path(f.dir.path());  // the guide lies in the working folder
    QTest::mouseClick(f.tile(2), Qt::LeftButton);
    QTest::mouseClick(f.tile(10), Qt::LeftButton);
    // Restored before any assertion can return early, so later tests keep their working folder.
    std::filesystem::current_path(before);
    // The port records opened documents instead of opening them, one per click in click order.
    ASSERT_EQ(f.port.documents.size(), 2u);
    EXPECT_EQ(f.port.documents[0], dalvo::kVendorWebPage);
    // The guide is given as a full path inside the working folder.
    EXPECT_EQ(std::filesystem::path(f.port.documents[1]), f.dir / "guia03.pdf");
    EXPECT_TRUE(f.port.alerts.empty());
}

TEST(BuildMetroPanel, ThePurchaseImportTileImportsTheWorkbook) {
    PanelFixture f;
    // The click lands on the tile's centre.
    QTest::mouseClick(f.tile(5), Qt::LeftButton, {}, f.tile(5)->rect().center());
    ASSERT_FALSE(f.port.alerts.empty());
    // The message is compared exactly, leading blank included.
    EXPECT_EQ(f.port.alerts.back().text, " Proceso Terminado");
    // The import leaves compraxls open with live records in it.
    EXPECT_TRUE(f.areas.isOpen("compraxls"));
    EXPECT_GT(f.areas.get("compraxls")->liveCount(), 0u);
    EXPECT_TRUE(f.window->isVisible());
}

TEST(BuildMetroPanel, ChoosingAnotherCompanyLeavesOnlyItsNameOnThePanel) {
    PanelFixture f;
    bool chose = false;
    // The company tile runs a modal dialog, so the click does not return until it closes; a 5 ms
    // timer drives the dialog from inside its event loop.
    QTimer poll;
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // The first time a TableList is found, Down then Return choose the second company; after
        // 400 polls without one it stops trying.
        if (!chose && ++polls < 400) {
            auto* list = dialog->findChild<kit::TableList*>();
            if (!list) return;
            chose = true;
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        }
        // Rejecting any dialog still open makes sure the click returns even if no choice was made.
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start(5);
    QTest::mouseClick(f.tile(1), Qt::LeftButton);
    poll.stop();
    EXPECT_TRUE(chose);
    const std::string second = demo::demoCompanies()[1].des;
    EXPECT_EQ(f.vars.NOMCIA, second);
    const auto labels = f.labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text().toStdString(), second);
    EXPECT_EQ(labels[0]->geometry(), QRect(100, 100, 500, 40));
    // After a new choice the label's font is 20 pixels, not the 30 it had at build.
    EXPECT_EQ(labels[0]->font().pixelSize(), 20);
    EXPECT_EQ(labels[0]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST(BuildMetroPanel, WithoutFreeImageTheBackgroundSaysSoAndTheTilesStillShow) {
    // A library name that does not exist makes FreeImage fail to load.
    PanelFixture f("libfreeimage-that-is-not-there.so.3");
    ASSERT_EQ(f.port.alerts.size(), 1u);  // lego.png; the tiles' bitmaps need no FreeImage
    EXPECT_EQ(f.port.alerts[0].text, "Cannot load FreeImage.dll");
    EXPECT_EQ(f.port.alerts[0].title, "Alert");
    EXPECT_TRUE(f.panel->background().isNull());
    EXPECT_EQ(f.panel->tilesInOrder().size(), 10u);
    // The tiles' bitmaps still load, as the single alert shows only the background needed
    // FreeImage.
    EXPECT_FALSE(f.tile(1)->button().picture.isNull());
}

TEST(BuildMetroPanel, MissingPicturesLeaveTheirPlacesEmptyWithoutAMessage) {
    // Removes the background and the WEB tile's bitmap, so tile 2 has no picture while tile 3
    // keeps its own.
    PanelFixture f(kit::FreeImage::kDefaultLibrary, [](const std::filesystem::path& folder) {
        std::filesystem::remove(folder / "lego.png");
        std::filesystem::remove(folder / "web.bmp");
    });
    EXPECT_TRUE(f.port.alerts.empty());
    EXPECT_TRUE(f.panel->background().isNull());
    EXPECT_TRUE(f.tile(2)->button().picture.isNull());
    EXPECT_FALSE(f.tile(3)->button().picture.isNull());
    EXPECT_EQ(f.labels().size(), 1u);
}

// Start-up as the program runs it, with the panel and a click scripted once
// its event loop runs.
int runMain(ContextFixture& f, int tileNumber, bool* activeAtBuild = nullptr) {
    // MAIN is run with the fixture's context, and buildPanel replaces the panel step so a click
    // can be scripted.
    application();
    kit::FreeImage freeImage;
    kit::Pictures pictures(f.port, freeImage);
    kit::Resources resources;
    dalvo::StartupHooks hooks;
    hooks.buildPanel = [&](kit::MainWindow& window, const dalvo::StartupFonts& fonts) {
        // Shown and active before the panel is built on it, with a title of
        // its own so that the window system does not show the program's name.
        if (activeAtBuild) *activeAtBuild = QApplication::activeWindow() == &window && window.isVisible();
        EXPECT_EQ(window.windowTitle(), " ");
        dalvo::BUILDMETROPANEL(f.ctx, window, fonts, pictures, resources);
        auto* panel = qobject_cast<kit::MetroPanel*>(window.client());
        ASSERT_NE(panel, nullptr);
        kit::MetroTile* tile = panel->tilesInOrder().at(static_cast<size_t>(tileNumber - 1));
        // A zero-delay timer runs only once MAIN's event loop is running, so the click happens
        // inside it.
        QTimer::singleShot(0, tile, [tile] { QTest::mouseClick(tile, Qt::LeftButton); });
        // Never left hanging: the window closes if the click did not end it.
        QTimer::singleShot(20000, &window, [&window] { window.end(); });
    };
    f.errors.setEventLoopRunning(false);
    // MAIN's exit code is the result.
    return dalvo::MAIN(f.ctx, resources, hooks);
}

TEST(BuildMetroPanel, SalirEndsTheProgramWithExitCodeZero) {
    ContextFixture f;
    application();
    demo::makeDemoFolder(f.dir.path());
    bool activeAtBuild = false;
    // Tile 3 is Salir.
    EXPECT_EQ(runMain(f, 3, &activeAtBuild), 0);
    EXPECT_TRUE(activeAtBuild);
    EXPECT_TRUE(f.port.alerts.empty());
}

TEST(BuildMetroPanel, QuitInATilesErrorReportEndsTheProgramWithExitCodeOne) {
    ContextFixture f;
    application();
    demo::makeDemoFolder(f.dir.path());
    // A text file in place of the workbook makes tile 5's import fail.
    std::ofstream(f.dir / "compraAPP.xlsx", std::ios::trunc) << "no workbook at all";
    // Quit is queued as the answer to each of up to two error reports.
    f.port.choices = {rt::ErrorChoice::Quit, rt::ErrorChoice::Quit};
    EXPECT_EQ(runMain(f, 5), 1);
    EXPECT_FALSE(f.port.errors.empty());
    // Quitting from an error report writes error.log in the working folder.
    EXPECT_TRUE(std::filesystem::exists(f.dir / "error.log"));
}

}  // namespace
