#pragma once
// The two fonts start-up hands to the tile panel and the company chooser,
// made as start-up makes them, for tests that call those without start-up.
#include <QFont>

#include "startup/start_up.h"

namespace testing_support {

inline dalvo::StartupFonts startupFonts() {
    dalvo::StartupFonts fonts;
    fonts.heading = QFont("Segoe UI Light");
    fonts.heading.setPixelSize(60);
    fonts.heading.setBold(true);
    fonts.list = QFont("Segoe UI Light");
    fonts.list.setPixelSize(30);
    fonts.list.setBold(true);
    return fonts;
}

}  // namespace testing_support
