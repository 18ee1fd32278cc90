#pragma once
// An operation of the table engine under the run-time error handler: an
// engine failure is reported (DBFCDX, with the file and the operation); Retry
// runs the operation again, Default lets it fail, Quit ends the run.
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/rt/error_handler.h"

namespace dbf {

// The report of an engine failure during `operation` (for example "append zel_pc").
rt::RuntimeError reportOf(const Error& error, std::string_view operation);

// True when `operation` succeeded (perhaps after Retry), false on Default.
template <typename Operation>
bool tableStep(rt::ErrorHandler& errors, std::string_view operation, Operation&& run) {
    return rt::retryOrDefault(errors, [&]() -> std::optional<rt::RuntimeError> {
        try {
            run();
            return std::nullopt;
        } catch (const Error& error) {
            return reportOf(error, operation);
        }
    });
}

// The same for an operation named by a verb and the table or field it acts
// on ("append", "compraxls"); the name is put together only when the
// operation fails, so a step repeated for every row or cell costs nothing more.
template <typename Operation>
bool tableStep(rt::ErrorHandler& errors, std::string_view verb, std::string_view name, Operation&& run) {
    return rt::retryOrDefault(errors, [&]() -> std::optional<rt::RuntimeError> {
        try {
            run();
            return std::nullopt;
        } catch (const Error& error) {
            return reportOf(error, std::string(verb) + " " + std::string(name));
        }
    });
}

}  // namespace dbf
