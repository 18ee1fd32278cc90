/*
 * A top-level window whose activateMaximized() runs a nested event loop. The loop ends when the
 * window closes, when it is destroyed, or when the application is about to quit. closeEvent sets
 * closed_ and ends the loop through loopQuit_, which is set only while that loop runs. endRun
 * stores the exit code before it closes the window.
 */
#include "platform/kit/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace kit {

MainWindow::MainWindow(QColor text, QColor background, const QString& title)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint) {
    // With an empty title the window system would show the program's name.
    setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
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
    // Shown, it becomes the active window before anything is built on it.
    activateWindow();
    // Waits up to 50 rounds of 10 ms, processing events each round, for the window to become
    // active. It carries on even if the window never does.
    for (int i = 0; i < 50 && !isActiveWindow(); ++i) {
        QEventLoop wait;
        QTimer::singleShot(10, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

void MainWindow::activateMaximized() {
    maximize();
    // A window closed during maximize() has already been through closeEvent with no loop to end,
    // so no loop is started.
    if (closed_) return;
    QEventLoop loop;
    connect(this, &MainWindow::destroyed, &loop, &QEventLoop::quit);
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // loopQuit_ refers to the local loop and is cleared as soon as exec() returns, so a later
    // close cannot reach a loop that no longer exists.
    loopQuit_ = [&loop] { loop.quit(); };
    loop.exec();
    loopQuit_ = nullptr;
}

void MainWindow::end() { close(); }

void MainWindow::endRun(int exitCode) {
    quitCode_ = exitCode;
    close();
}

void MainWindow::setClient(QWidget* client) {
    client_ = client;
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    if (!layout) {
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    while (layout->count() > 0) delete layout->takeAt(0);
    layout->addWidget(client);
}

void MainWindow::wheelEvent(QWheelEvent* event) {
    if (!wheel_) {
        QWidget::wheelEvent(event);
        return;
    }
    // With a handler set, only the vertical delta is passed on, and the event is accepted so it
    // goes no further.
    wheel_(event->angleDelta().y());
    event->accept();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    closed_ = true;
    event->accept();
    if (loopQuit_) loopQuit_();
}

}  // namespace kit
