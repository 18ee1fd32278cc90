#pragma once
// The program around MAIN: the working folder, the run-time error handler,
// the work areas and the process-wide variables; MAIN run so that nothing it
// throws ends in an abort; every table closed as the run ends. The program's
// entry point calls it with the Qt user port; the end-to-end tests call it
// with a scripted one. A QApplication must exist.
#include <functional>

#include "core/context.h"
#include "platform/kit/resources.h"
#include "platform/rt/user_port.h"
#include "startup/start_up.h"

namespace dalvo {

// Makes the start-up hooks (the tile panel's builder) once the routines'
// context and the resource source exist.
using HooksMaker = std::function<StartupHooks(Context& ctx, const kit::Resources& resources)>;

// Runs the program in the process's current folder; returns its exit code: 0
// for a normal end, 1 when the user ended the run with Quit in the error
// report (an exception escaping a routine ends there too).
int runProgram(rt::UserPort& port, const HooksMaker& makeHooks);

}  // namespace dalvo
