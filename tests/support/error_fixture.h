#pragma once
// An error handler with a recording user port, writing its report into a
// fresh working folder, for tests of what the system does with errors.
#include "platform/rt/error_handler.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace testing_support {

struct ErrorFixture {
    TempDir dir;
    FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
};

}  // namespace testing_support
