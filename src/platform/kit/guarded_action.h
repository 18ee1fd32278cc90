#pragma once
// Routines started from a window's event (a tile, a button of a review
// window, a choice in a dialog) run through runGuardedAction(). Qt's event
// handlers must return normally: no exception may pass through them. So an
// exception escaping the routine goes to the run-time error report (Quit
// only, rt::runGuarded), and a Quit chosen in any error report inside it ends
// the run from here: the exit code is kept by the error handler, every window
// is closed, which ends the open dialogs and the main window's event loop,
// and start-up then returns that exit code (dalvo::MAIN).
#include <functional>

#include "platform/rt/error_handler.h"

namespace kit {

// Runs `action` as the routine `routine`. Returns true when it ran to its
// end; false when the run is ending (this Quit or an earlier one, in which
// case the action is not started at all). Never throws.
bool runGuardedAction(rt::ErrorHandler& errors, const char* routine, const std::function<void()>& action);

// Ends the run from inside the event loop with `exitCode`: kept by the error
// handler (the first code wins), then every dialog and window is closed.
void endRunFromEventLoop(rt::ErrorHandler& errors, int exitCode);

}  // namespace kit
