#include "platform/kit/guarded_action.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/rt/guarded_routine.h"

namespace kit {

void endRunFromEventLoop(rt::ErrorHandler& errors, int exitCode) {
    errors.noteQuit(exitCode);
    if (!qApp) return;
    // Modal dialogs first, innermost first, so that each one's own loop ends;
    // then every other window, the main window among them, whose closing
    // ends the main loop. A dialog is asked once.
    std::vector<QWidget*> asked;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (std::find(asked.begin(), asked.end(), modal) != asked.end()) break;
        asked.push_back(modal);
        modal->close();
    }
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows)
        if (window && window->isWindow()) window->close();
}

bool runGuardedAction(rt::ErrorHandler& errors, const char* routine, const std::function<void()>& action) {
    if (errors.pendingQuit()) return false;
    try {
        rt::runGuarded(errors, routine, action);
        return !errors.pendingQuit();
    } catch (const rt::QuitRequested& quit) {
        endRunFromEventLoop(errors, quit.exitCode);
    } catch (...) {
        // runGuarded lets nothing else through; should it ever, the run still
        // ends cleanly rather than through Qt's event handlers.
        endRunFromEventLoop(errors, 1);
    }
    return false;
}

}  // namespace kit
