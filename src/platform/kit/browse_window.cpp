#include "platform/kit/browse_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace kit {

BrowseWindow::BrowseWindow(const QString& title)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The desktop puts the program's name in place of an empty title; a blank
    // keeps the caption bar empty.
    setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
}

void BrowseWindow::maximize() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

void BrowseWindow::activateMaximized() {
    showMaximized();
    raise();
    activateWindow();
}

void BrowseWindow::end() { close(); }

}  // namespace kit
