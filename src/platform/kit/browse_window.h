#pragma once
// A further top-level window of the kit for a browse grid: no parent and no
// owner, caption bar, system menu, minimize and maximize buttons, sizing
// border, no menu and no icon of its own. Activating it shows it and returns
// at once: the running event loop serves it beside every other window.
// Closing it destroys it with everything on it.
#include <QWidget>

namespace kit {

class BrowseWindow : public QWidget {
    Q_OBJECT
public:
    explicit BrowseWindow(const QString& title = QString());

    // Takes the desktop's work area (before anything is laid out in it).
    void maximize();
    // Shows the window maximized; starts no event loop of its own.
    void activateMaximized();
    // Closes and destroys the window.
    void end();
};

}  // namespace kit
