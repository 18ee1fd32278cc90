#pragma once
// Drawing the demo pictures needs a GUI application; one for the whole run.
#include <QGuiApplication>

#include <cstdlib>

namespace tools_test {

inline void needGuiApplication() {
    if (QGuiApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_tools";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace tools_test
