/*
 * Reports a spreadsheet automation error as a fatal Automation run-time error of subsystem EXCEL,
 * carrying its message and the operation.
 */
#include "registers/automation_failure.h"

namespace dalvo {

void reportAutomationFailure(Context& ctx, const excel::Error& failure, const std::string& operation) {
    rt::RuntimeError error;
    error.kind = rt::ErrorKind::Automation;
    error.subsystem = "EXCEL";
    error.description = failure.what();
    error.operation = operation;
    ctx.errors.fatal(error);
}

}  // namespace dalvo
