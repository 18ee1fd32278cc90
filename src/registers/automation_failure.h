#pragma once
#include <string>

#include "core/context.h"
#include "platform/excel/application.h"

namespace dalvo {

// A failing call to the spreadsheet application: reported with Quit as the
// only way on, which ends the run.
[[noreturn]] void reportAutomationFailure(Context& ctx, const excel::Error& failure, const std::string& operation);

}  // namespace dalvo
