#pragma once
// Widgets, pictures and the event loop need one application for the whole
// test program. It is made on first use and never destroyed: it outlives
// every widget and Qt's SQL registry, which is torn down before function
// statics.
#include <QApplication>

#include <cstdlib>

namespace testing_support {

inline QApplication& application() {
    if (!QCoreApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "dalvo_test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace testing_support
