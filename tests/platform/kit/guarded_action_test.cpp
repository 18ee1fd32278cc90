// Routines started from a window's event: what escapes them and a Quit chosen
// inside them end the run without passing through Qt's event handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

#include "platform/kit/guarded_action.h"
#include "platform/kit/main_window.h"
#include "support/error_fixture.h"
#include "support/gui_application.h"

namespace {

using testing_support::application;
using testing_support::readFile;

struct RunFixture : testing_support::ErrorFixture {
    RunFixture() {
        application();
        errors.setEventLoopRunning(true);
    }
};

// Runs the main window's loop with `action` started from a timer inside it,
// as a tile's click would; a second timer ends the loop should nothing else.
void loopWith(kit::MainWindow& window, const std::function<void()>& action, bool& timedOut) {
    QTimer::singleShot(0, &window, action);
    QTimer::singleShot(5000, &window, [&] {
        timedOut = true;
        window.end();
    });
    window.activateMaximized();
}

TEST(GuardedAction, AnEscapingExceptionIsReportedAndEndsTheLoopWithCodeOne) {
    RunFixture r;
    kit::MainWindow window(Qt::black, Qt::darkBlue);
    bool finished = false, timedOut = false, after = false;
    loopWith(
        window,
        [&] {
            finished = kit::runGuardedAction(r.errors, "I_COMPRA", [] { throw std::runtime_error("cannot write"); });
            after = true;
        },
        timedOut);
    EXPECT_FALSE(timedOut);  // the loop ended through the Quit
    EXPECT_TRUE(after);      // the event handler returned normally
    EXPECT_FALSE(finished);
    EXPECT_EQ(r.errors.pendingQuit(), std::optional<int>(1));
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(r.port.errors.size(), 1u);
    EXPECT_FALSE(r.port.errors[0].allowRetry);
    EXPECT_FALSE(r.port.errors[0].allowDefault);
    EXPECT_NE(readFile(r.dir / "error.log").find("cannot write"), std::string::npos);
    EXPECT_NE(readFile(r.dir / "error.log").find("I_COMPRA"), std::string::npos);
}

TEST(GuardedAction, QuitChosenInAReportInsideADialogEndsTheDialogAndTheLoop) {
    RunFixture r;
    r.port.choices = {rt::ErrorChoice::Quit};
    kit::MainWindow window(Qt::black, Qt::darkBlue);
    bool timedOut = false, chooserReturned = false, laterActionRan = false;
    loopWith(
        window,
        [&] {
            kit::runGuardedAction(r.errors, "ELIGE", [&] {
                // A modal dialog (the company chooser) whose choice runs a
                // routine that meets a width error; the user picks Quit.
                QDialog chooser(&window);
                QTimer::singleShot(0, &chooser, [&] {
                    kit::runGuardedAction(r.errors, "RUTAFILES", [&] {
                        rt::Routine routine(r.errors, "RUTAFILES");
                        r.errors.raise({rt::ErrorKind::DataWidth, "DBFCDX", 1021, "Data width error", "x", true,
                                        true});
                    });
                });
                chooser.exec();
                chooserReturned = true;
            });
            // The run is ending: nothing more is started.
            EXPECT_FALSE(kit::runGuardedAction(r.errors, "I_VENTA", [&] { laterActionRan = true; }));
        },
        timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(chooserReturned);
    EXPECT_FALSE(laterActionRan);
    EXPECT_EQ(r.errors.pendingQuit(), std::optional<int>(1));
    ASSERT_EQ(r.port.errors.size(), 1u);  // the width error only
    EXPECT_TRUE(r.port.errors[0].allowDefault);
}

TEST(GuardedAction, AnActionThatEndsNormallyLeavesTheRunGoing) {
    RunFixture r;
    kit::MainWindow window(Qt::black, Qt::darkBlue);
    bool timedOut = false, finished = false;
    int runs = 0;
    loopWith(
        window,
        [&] {
            finished = kit::runGuardedAction(r.errors, "EXCEL_COMPRA", [&] { ++runs; });
            window.end();
        },
        timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(finished);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(r.errors.pendingQuit());
    EXPECT_TRUE(r.port.errors.empty());
}

TEST(GuardedAction, TheFirstQuitsCodeIsKept) {
    RunFixture r;
    kit::endRunFromEventLoop(r.errors, 1);
    kit::endRunFromEventLoop(r.errors, 0);
    EXPECT_EQ(r.errors.pendingQuit(), std::optional<int>(1));
}

}  // namespace
