// The Qt user port names the window the user works in, which owns what the
// program shows next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/kit/qt_user_port.h"
#include "support/gui_application.h"

namespace {

using testing_support::application;

TEST(QtUserPort, ActiveWindowIsNoneWithoutAWidgetApplication) {
    // A port asked before the widgets exist, as by a routine run headless.
    if (QCoreApplication::instance()) GTEST_SKIP() << "the widget application already exists";
    kit::QtUserPort port;
    EXPECT_EQ(port.activeWindow(), 0);
}

TEST(QtUserPort, ActiveWindowIsTheActivatedWidgetAndNoneBeforeAnyIsShown) {
    application();
    kit::QtUserPort port;
    EXPECT_EQ(port.activeWindow(), 0);

    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(port.activeWindow(), static_cast<std::intptr_t>(window.winId()));

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(port.activeWindow(), static_cast<std::intptr_t>(other.winId()));
}

}  // namespace
