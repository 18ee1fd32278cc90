#include "platform/kit/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPalette>
#include <QScreen>

namespace kit {

MainWindow::MainWindow(QColor text, QColor background, const QString& title)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint) {
    setWindowTitle(title);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, text);
    setPalette(colours);
    setAutoFillBackground(true);
    resize(800, 600);
}

void MainWindow::maximize() {
    // Without a window manager "maximized" is only a state: give the window
    // the screen's work area as well.
    if (QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
    showMaximized();
}

void MainWindow::activateMaximized() {
    maximize();
    if (closed_) return;
    QEventLoop loop;
    connect(this, &MainWindow::destroyed, &loop, &QEventLoop::quit);
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loopQuit_ = [&loop] { loop.quit(); };
    loop.exec();
    loopQuit_ = nullptr;
}

void MainWindow::end() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    closed_ = true;
    event->accept();
    if (loopQuit_) loopQuit_();
}

}  // namespace kit
