/*
 * Drives the company chooser dialog that dalvo::SELCOMPANY shows, over company lists and databases
 * made with CompanyFixture. SELCOMPANY returns only once its dialog closes. The Chooser helper
 * therefore polls on a timer for the active modal dialog, runs the test's script on it once, and
 * then rejects it. The tests check the layout and colours, opening by keys and by a click on the
 * picture, Esc, an opening that fails, and a Quit from the error report escaping as
 * rt::QuitRequested. RecordingPanel keeps the names the chooser hands to the panel.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

#include "platform/kit/image_view.h"
#include "platform/kit/table_list.h"
#include "startup/company_fixture.h"
#include "support/gui_application.h"
#include "support/startup_fonts.h"
#include "ui/company_chooser.h"

namespace {

using testing_support::CompanyFixture;
using testing_support::application;
using testing_support::startupFonts;

// Keeps each name in call order instead of drawing a label, so tests see whether, and which, name
// reached the panel.
struct RecordingPanel : dalvo::CompanyNamePanel {
    std::vector<std::string> names;
    void addCompanyNameLabel(const std::string& name) override { names.push_back(name); }
};

// A 200 x 60 picture with an opaque body, as the demo's back.png.
void writeBackPicture(const std::filesystem::path& file) {
    // Every pixel is opaque (alpha 255); the 200 x 60 size comes back later as the picture's
    // geometry.
    QImage image(200, 60, QImage::Format_ARGB32);
    image.fill(qRgba(0, 113, 188, 255));
    // An ASSERT inside a void helper only returns from the helper; the calling test carries on.
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

// Runs the chooser and, once its dialog is up, `script` on it; the dialog is
// closed afterwards if the script left it open, so a test never hangs.
struct Chooser {
    // Held by reference, so the fixture has to outlive the Chooser.
    CompanyFixture& f;
    RecordingPanel panel;
    dalvo::StartupFonts fonts = startupFonts();
    kit::FreeImage freeImage;
    // Built from f.port and freeImage, both set up before it, since members start in declaration
    // order.
    kit::Pictures pictures{f.port, freeImage};
    // The chooser's parent window, shown at the screen's top left so the dialog can be placed
    // against it.
    QWidget mainWindow;
    bool scriptRan = false;

    explicit Chooser(CompanyFixture& fixture) : f(fixture) {
        // The main window is given the same 1366 x 745 size as set on this line.
        f.ctx.screen = {1366, 768, 1366, 745};
        mainWindow.setGeometry(0, 0, 1366, 745);
        mainWindow.show();
    }

    void run(const std::function<void(QDialog&, kit::TableList*, kit::ImageView*)>& script) {
        QTimer poll;
        int polls = 0;
        // The timer fires inside the event loop that runs while SELCOMPANY waits on its dialog.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            ++polls;
            // Only the active modal widget counts, so the main window is never taken for the
            // dialog.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // scriptRan keeps the script to one run while the timer goes on firing.
            if (dialog && dialog->isVisible() && !scriptRan) {
                scriptRan = true;
                // Waiting for activation first lets the script's key clicks reach the focused
                // list.
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                script(*dialog, dialog->findChild<kit::TableList*>(), dialog->findChild<kit::ImageView*>());
            }
            // After the script, or after 500 polls of 5 ms (about 2.5 s) without one, any dialog
            // still up is rejected, so SELCOMPANY returns and the test never hangs.
            if (dialog && (scriptRan || polls > 500)) dialog->reject();
        });
        poll.start(5);
        dalvo::SELCOMPANY(f.ctx, &panel, fonts, pictures, &mainWindow);
        // Fails when no dialog showed up in time for the script.
        EXPECT_TRUE(scriptRan);
    }
};

// Two companies with databases, both opened from the list.
void twoCompanies(CompanyFixture& f) {
    f.makeCompany("UNO.MDB");
    f.makeCompany("DOS.MDB");
    // Both records point at the fixture folder, where the two databases were made.
    f.openList({{"Uno SAC", f.dir.path().string(), "UNO.MDB"}, {"Dos SRL", f.dir.path().string(), "DOS.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));  // the first company, as at start-up
}

TEST(CompanyChooser, DialogListAndPictureStandWhereTheyBelong) {
    application();
    CompanyFixture f;
    twoCompanies(f);
    writeBackPicture(f.dir / "back.png");
    Chooser c(f);
    c.run([&](QDialog& dialog, kit::TableList* list, kit::ImageView* picture) {
        EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
        // The dialog sits at the main window's global origin, 1366 wide and 845 high.
        EXPECT_EQ(dialog.geometry(), QRect(c.mainWindow.mapToGlobal(QPoint(0, 0)), QSize(1366, 845)));
        EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(123, 140, 223));
        QLabel* title = dialog.findChild<QLabel*>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "Empresas");
        EXPECT_EQ(title->pos(), QPoint(69, 39));
        EXPECT_EQ(title->font().pixelSize(), 60);
        EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        ASSERT_NE(picture, nullptr);
        // The 200 x 60 size at 240,320 comes from back.png.
        EXPECT_EQ(picture->geometry(), QRect(240, 320, 200, 60));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->geometry(), QRect(56, 98, 496, 200));
        EXPECT_EQ(list->font().pixelSize(), 30);
        // The list starts with the focus, so keys go straight to it.
        EXPECT_TRUE(list->hasFocus());
        EXPECT_FALSE(list->verticalHeader()->isVisible());
        EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(list->frameShape(), QFrame::NoFrame);
        const QAbstractItemModel* model = list->model();
        ASSERT_EQ(model->columnCount(), 3);
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "DES");
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "SERVIDOR");
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "DATOS");
        ASSERT_EQ(model->rowCount(), 2);
        EXPECT_EQ(model->data(model->index(1, 0)).toString(), "Dos SRL");
        EXPECT_EQ(model->data(model->index(1, 2)).toString(), "DOS.MDB");

        // Rows striped by position; the current row in its focus colours.
        EXPECT_EQ(list->currentIndex().row(), 0);
        const QImage shot = list->viewport()->grab().toImage();
        // Samples are taken at x=2 in the middle of each row, in viewport coordinates.
        const int rowMiddle1 = list->rowViewportPosition(1) + list->rowHeight(1) / 2;
        const int rowMiddle0 = list->rowViewportPosition(0) + list->rowHeight(0) / 2;
        // Row 0, current and focused, shows 51,51,153; row 1 shows 51,102,204.
        EXPECT_EQ(shot.pixel(2, rowMiddle0), qRgb(51, 51, 153));
        EXPECT_EQ(shot.pixel(2, rowMiddle1), qRgb(51, 102, 204));
        // Text is white on the current row and black on the other.
        EXPECT_EQ(list->rowColours(1).text, QColor(Qt::black));
        EXPECT_EQ(list->rowColours(0).text, QColor(Qt::white));
    });
    // The poll's reject opens nothing, so no name reaches the panel.
    EXPECT_TRUE(c.panel.names.empty());
}

TEST(CompanyChooser, DownAndEnterOpenTheSecondCompanyAndPutItsNameOnThePanel) {
    application();
    CompanyFixture f;
    twoCompanies(f);
    Chooser c(f);
    c.run([&](QDialog& dialog, kit::TableList* list, kit::ImageView*) {
        ASSERT_NE(list, nullptr);
        // Down moves the list to the second row.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(f.areas.get("emp")->recNo(), 2u);  // the list moves the company list
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());  // one opening, then the dialog closes
    });
    // The name reaches the panel exactly once.
    EXPECT_EQ(c.panel.names, std::vector<std::string>{"Dos SRL"});
    EXPECT_EQ(f.vars.NOMCIA, "Dos SRL");
    EXPECT_EQ(f.areas.get("emp")->recNo(), 2u);
    // The opening leaves the plan and pc work areas open.
    EXPECT_TRUE(f.areas.isOpen("plan"));
    EXPECT_TRUE(f.areas.isOpen("pc"));
    // A successful opening raises no alert.
    EXPECT_TRUE(f.port.alerts.empty());
}

TEST(CompanyChooser, EscClosesWithoutOpeningAndTheListStaysWhereItWasMoved) {
    application();
    CompanyFixture f;
    twoCompanies(f);
    // The connection from before the chooser, used to show that Esc leaves it in place.
    const auto connection = f.vars.OCON;
    Chooser c(f);
    c.run([&](QDialog& dialog, kit::TableList* list, kit::ImageView*) {
        ASSERT_NE(list, nullptr);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(c.panel.names.empty());
    // Esc opens nothing, so the first company's name stays.
    EXPECT_EQ(f.vars.NOMCIA, "Uno SAC");
    EXPECT_EQ(f.vars.OCON, connection);
    EXPECT_TRUE(f.areas.isOpen("plan"));
    // Esc does not move the company list back to record 1.
    EXPECT_EQ(f.areas.get("emp")->recNo(), 2u);
}

TEST(CompanyChooser, AClickOnThePictureOpensTheHighlightedCompany) {
    application();
    CompanyFixture f;
    twoCompanies(f);
    writeBackPicture(f.dir / "back.png");
    Chooser c(f);
    c.run([&](QDialog&, kit::TableList* list, kit::ImageView* picture) {
        ASSERT_NE(list, nullptr);
        ASSERT_NE(picture, nullptr);
        QTest::keyClick(list, Qt::Key_Down);
        // The click lands at 100,30, the middle of the 200 x 60 picture.
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(100, 30));
    });
    EXPECT_EQ(c.panel.names, std::vector<std::string>{"Dos SRL"});
    EXPECT_EQ(f.vars.NOMCIA, "Dos SRL");
}

TEST(CompanyChooser, WithoutThePictureItTakesNoClickAndEnterStillOpens) {
    application();
    CompanyFixture f;
    twoCompanies(f);
    Chooser c(f);
    c.run([&](QDialog& dialog, kit::TableList* list, kit::ImageView* picture) {
        ASSERT_NE(picture, nullptr);
        // Without back.png the picture exists but is 0 x 0, so the click at its would-be spot
        // 240,320 hits the dialog, and nothing opens.
        EXPECT_EQ(picture->size(), QSize(0, 0));
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(240, 320));
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(list, Qt::Key_Enter);  // the keypad's Enter too
    });
    // The list never moved, so Enter opens Uno SAC, the first row.
    EXPECT_EQ(c.panel.names, std::vector<std::string>{"Uno SAC"});
}

TEST(CompanyChooser, AFailingOpeningShowsItsMessageAndThePanelKeepsTheOldName) {
    application();
    CompanyFixture f;
    f.makeCompany("UNO.MDB");
    // NADA.MDB is listed but never made, so opening the second company fails.
    f.openList({{"Uno SAC", f.dir.path().string(), "UNO.MDB"}, {"Sin base", f.dir.path().string(), "NADA.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    Chooser c(f);
    c.run([&](QDialog& dialog, kit::TableList* list, kit::ImageView*) {
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    // The failure shows exactly one alert through the port.
    ASSERT_EQ(f.port.alerts.size(), 1u);
    EXPECT_EQ(f.port.alerts[0].text, "LA RUTA NO EXISTE, NO ESTA AUTORIZADO A CREAR EMPRESAS");
    EXPECT_EQ(f.port.alerts[0].title, "Alert");
    // After the failure no name goes to the panel, and the old name stays in the variables.
    EXPECT_TRUE(c.panel.names.empty());
    EXPECT_EQ(f.vars.NOMCIA, "Uno SAC");
}

TEST(CompanyChooser, ASingleCompanyIsOneRowInTheFirstStripeColour) {
    application();
    CompanyFixture f;
    f.makeCompany("UNO.MDB");
    // The fourth field, true, marks this record deleted.
    f.openList({{"Uno SAC", f.dir.path().string(), "UNO.MDB"}, {"Borrada", f.dir.path().string(), "X.MDB", true}});
    Chooser c(f);
    c.run([&](QDialog&, kit::TableList* list, kit::ImageView*) {
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model()->rowCount(), 1);  // the deleted record is not listed
        EXPECT_EQ(list->colours().oddRows.background, QColor(83, 134, 236));
        // Away from the row the list shows its own colour; the row, being
        // the current one, its highlight while the list has the focus and
        // the other one without it.
        const QImage shot = list->viewport()->grab().toImage();
        // On the only row, current and focused: 51,51,153.
        EXPECT_EQ(shot.pixel(2, list->rowHeight(0) / 2), qRgb(51, 51, 153));
        // Near the viewport's bottom, below the only row: 51,102,204.
        EXPECT_EQ(shot.pixel(2, shot.height() - 2), qRgb(51, 102, 204));
        // Without the focus the current row takes 19,19,121.
        list->clearFocus();
        EXPECT_EQ(list->rowColours(0).background, QColor(19, 19, 121));
        // Off the current row it stands in the first stripe colour.
        list->setCurrentIndex(QModelIndex());
        EXPECT_EQ(list->rowColours(0).background, QColor(83, 134, 236));
        EXPECT_EQ(list->rowColours(0).text, QColor(Qt::black));
    });
}

TEST(CompanyChooser, QuitWhileACompanyOpensEndsTheRunAfterTheDialogCloses) {
    application();
    CompanyFixture f;
    f.makeCompany("UNO.MDB");
    // Plain text under a database name, so opening it fails inside the database layer and brings
    // up the error report.
    std::ofstream(f.dir / "JUNK.MDB") << "this is not a database at all";
    f.openList({{"Uno SAC", f.dir.path().string(), "UNO.MDB"}, {"Junk", f.dir.path().string(), "JUNK.MDB"}});
    ASSERT_TRUE(dalvo::RUTAFILES(f.ctx));
    Chooser c(f);
    bool closed = false;
    // FakePort's empty script answers the report with Default; that choice leads to
    // rt::QuitRequested, which escapes SELCOMPANY and run.
    EXPECT_THROW(c.run([&](QDialog& dialog, kit::TableList* list, kit::ImageView*) {
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // Read inside the script; for this test to pass, the dialog must already be hidden when
        // the Return key returns, before the Quit surfaces.
        closed = !dialog.isVisible();
    }),
                 rt::QuitRequested);
    EXPECT_TRUE(closed);
    ASSERT_EQ(f.port.errors.size(), 1u);
    // The single report for this failure offered no Retry.
    EXPECT_FALSE(f.port.errors[0].allowRetry);
}

}  // namespace
