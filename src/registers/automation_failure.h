#pragma once
#include <string>

#include "platform/excel/application.h"
#include "startup/context.h"

namespace dalvo {

// A failing call to the spreadsheet application: reported with Quit as the
// only way on, which ends the run.
[[noreturn]] void reportAutomationFailure(Context& ctx, const excel::Error& failure, const std::string& operation);

}  // namespace dalvo
