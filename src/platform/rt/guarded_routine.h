#pragma once
// A routine of the system started from the outside (start-up, a tile, a
// button) runs through runGuarded(): an exception that escapes it is a
// run-time error, reported with Quit as the only choice, so error.log is
// written and the run ends with exit code 1 instead of aborting.
// QuitRequested passes through untouched; whoever started the routine ends the
// run with its exit code.
#include <functional>

#include "platform/rt/error_handler.h"

namespace rt {

void runGuarded(ErrorHandler& handler, const char* routine, const std::function<void()>& body);

}  // namespace rt
