#pragma once
// A tile-panel builder for start-up tests: it counts the times start-up
// called it, checks the fonts it was handed, and closes the main window as
// soon as the window's loop runs.
#include <gtest/gtest.h>

#include <QTimer>

#include "startup/start_up.h"

namespace testing_support {

struct ClosingPanel {
    int built = 0;
    dalvo::StartupHooks hooks() {
        dalvo::StartupHooks h;
        h.buildPanel = [this](kit::MainWindow& window, const dalvo::StartupFonts& fonts) {
            ++built;
            EXPECT_EQ(fonts.heading.pixelSize(), 60);
            EXPECT_EQ(fonts.list.pixelSize(), 30);
            EXPECT_TRUE(fonts.heading.bold());
            QTimer::singleShot(0, &window, [&window] { window.end(); });
        };
        return h;
    }
};

}  // namespace testing_support
