#pragma once
// A complete Context over a fresh temporary working folder, with a recording
// user port, for tests of the system's routines.
#include <memory>

#include "core/context.h"
#include "platform/dbf/table.h"
#include "platform/rt/error_handler.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace testing_support {

struct ContextFixture {
    TempDir dir;
    FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    dbf::WorkAreas areas{errors};
    dalvo::ProcessVariables vars;
    dalvo::Context ctx{port, errors, areas, vars, dir.path()};

    ContextFixture() {
        areas.setHideDeleted(true);
        errors.setEventLoopRunning(true);  // Retry is offered as it is once the program runs
    }
};

}  // namespace testing_support
