#pragma once
// The kit's top-level window: caption, system menu, sizing border, minimize
// and maximize boxes, clipped children, a text and a background colour.
// Activating it shows it and runs the event loop until it is closed.
#include <functional>
#include <optional>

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
    // Ends the run from inside the loop (Quit in an error report): the window
    // closes and quitCode() holds the exit code afterwards.
    void endRun(int exitCode);
    std::optional<int> quitCode() const { return quitCode_; }

    // The widget that covers the whole client area.
    void setClient(QWidget* client);
    QWidget* client() const { return client_; }
    // Every wheel event that reaches the window goes to the handler, with its
    // delta (120 a notch, positive away from the user).
    void setMouseWheelHandler(std::function<void(int delta)> handler) { wheel_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool closed_ = false;
    std::function<void()> loopQuit_;
    std::optional<int> quitCode_;
    QWidget* client_ = nullptr;
    std::function<void(int)> wheel_;
};

}  // namespace kit
