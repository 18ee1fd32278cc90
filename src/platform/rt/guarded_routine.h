#pragma once
// A routine of the system started from the outside (start-up, a tile, a
// button) runs through runGuarded(): an exception that escapes it is a
// run-time error, reported with Quit as the only choice, so error.log is
// written and the run ends with exit code 1 instead of aborting.
// QuitRequested passes through untouched; whoever started the routine ends the
// run with its exit code.
#include <exception>
#include <functional>

#include "platform/rt/error_handler.h"

namespace rt {

// Runs `body`. Anything it throws other than QuitRequested (a table, database
// or workbook error nobody handled, std::bad_alloc, an I/O failure, anything
// at all) goes to the error report, Quit only, naming the exception's text
// and `routine`; then QuitRequested{1} is thrown. Never throws anything else.
void runGuarded(ErrorHandler& handler, const char* routine, const std::function<void()>& body);

// The report of an exception that escaped `routine`, for a caller that has
// caught it already: Quit only, then QuitRequested. A QuitRequested passed
// in is thrown again unreported.
[[noreturn]] void reportEscaped(ErrorHandler& handler, std::exception_ptr escaped, const char* routine);

// The error report's description of an exception: its text, with its type
// where the text alone would not say what failed.
std::string describeException(std::exception_ptr escaped);

}  // namespace rt
