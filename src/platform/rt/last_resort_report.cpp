/*
 * Installs a std::terminate handler that writes the error report of the exception in flight to
 * error.log in the current folder. The report has an empty routine stack and goes through a port
 * that shows nothing. The process then ends with exit code 1.
 */
#include "platform/rt/last_resort_report.h"

#include <cstdlib>
#include <exception>

#include "platform/rt/error_handler.h"
#include "platform/rt/guarded_routine.h"
#include "platform/rt/report_file.h"

namespace rt {
namespace {

// Nobody can be asked any more: the report is only written.
class SilentPort : public UserPort {
public:
    void alert(std::string_view, std::string_view) override {}
    ErrorChoice errorReport(const ErrorDialog&) override { return ErrorChoice::Quit; }
    bool openDocument(const std::string&) override { return false; }
};

[[noreturn]] void reportAndExit() {
    try {
        std::error_code ec;
        writeLastResortReport(std::filesystem::current_path(ec));
    } catch (...) {
    }
    // std::_Exit ends the process at once without running destructors or atexit handlers. It is
    // reached even when writing the report threw.
    std::_Exit(1);
}

}  // namespace

void writeLastResortReport(const std::filesystem::path& folder) {
    SilentPort port;
    ErrorHandler handler(port, folder);
    const std::exception_ptr thrown = std::current_exception();
    RuntimeError error{ErrorKind::Automation, "BASE", 0,
                       thrown ? describeException(thrown) : std::string("The run could not go on"),
                       "terminate", false, false};
    writeReportFile(folder / "error.log", handler.reportText(error));
}

void installLastResortReport() { std::set_terminate(reportAndExit); }

}  // namespace rt
