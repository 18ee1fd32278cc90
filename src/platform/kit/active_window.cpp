/*
 * Returns the native id of Qt's active top-level widget, or 0 when no widget application is
 * running or no window is active.
 */
#include "platform/kit/active_window.h"

#include <QApplication>
#include <QWidget>

namespace kit {

std::intptr_t GetActiveWindow() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    QWidget* window = QApplication::activeWindow();
    return window ? static_cast<std::intptr_t>(window->winId()) : 0;
}

}  // namespace kit
