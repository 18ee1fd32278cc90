#pragma once
// The kit's top-level window: caption, system menu, sizing border, minimize
// and maximize boxes, clipped children, a text and a background colour.
// Activating it shows it and runs the event loop until it is closed.
#include <functional>

#include <QColor>
#include <QWidget>

namespace kit {

class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(QColor text, QColor background, const QString& title = QString());

    void maximize();
    // Shows the window maximized and runs the event loop until the window is
    // closed (by the program or by its close box).
    void activateMaximized();
    // Closes the window, which ends the loop.
    void end();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool closed_ = false;
    std::function<void()> loopQuit_;
};

}  // namespace kit
