#pragma once
// The last resort behind every guard: should an exception still end the
// process through std::terminate (thrown from a destructor, through code that
// cannot pass it on, with no guard around it), the report is written to
// "error.log" in the working folder and the process ends with exit code 1,
// as after Quit, instead of aborting. Nothing can be shown any more at that
// point, and the routines' stack is gone.
#include <filesystem>

namespace rt {

// Installs the last-resort report for the rest of the process; the working
// folder is the process's current folder when terminate is called.
void installLastResortReport();

// What it writes: the error report of whatever is being thrown (nothing, when
// terminate was called without an exception), written to `folder`/error.log.
void writeLastResortReport(const std::filesystem::path& folder);

}  // namespace rt
