/*
 * Turns a RuntimeError into a report, writes it to error.log in the working folder, asks the user
 * through the port and returns the answer, throwing QuitRequested on Quit. The routine stack kept
 * by enter and leave feeds both the report text and the identity that decides whether an error
 * repeats. Inside a run of repeats, the handler counts consecutive Default answers to one identity
 * and answers Default without asking once the count reaches kDefaultsBeforeUnasked.
 */
#include "platform/rt/error_handler.h"

#include <chrono>
#include <ctime>

#include "platform/rt/report_file.h"

namespace rt {

ErrorHandler::ErrorHandler(UserPort& port, std::filesystem::path workFolder)
    : port_(port), workFolder_(std::move(workFolder)) {}

std::string ErrorHandler::reportText(const RuntimeError& error) const {
    std::string text;
    char stamp[32] = {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%d/%m/%Y %H:%M:%S", &local);
    text += "Application\n===========\n";
    text += "   Time of error: ";
    text += stamp;
    text += "\n\nError description: Error ";
    text += error.subsystem.empty() ? std::string("BASE") : error.subsystem;
    text += '/';
    text += std::to_string(error.code) + "  " + error.description + "\n";
    if (!error.operation.empty()) text += "   Operation: " + error.operation + "\n";
    text += "\nStack Calls\n===========\n";
    // stack_ holds the innermost routine last, so walking it backwards lists the innermost call
    // first.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        text += "   Called from: ";
        text += *it;
        text += "\n";
    }
    return text;
}

std::string ErrorHandler::identityOf(const RuntimeError& error) const {
    std::string identity =
        error.subsystem + '/' + std::to_string(error.code) + '\n' + error.description + '\n' + error.operation;
    // The identity always contains '/', so it is never empty. This lets raise() use an empty
    // string to mean that no identity is tracked.
    for (const char* routine : stack_) identity.append("\n").append(routine);
    return identity;
}

ErrorChoice ErrorHandler::raise(const RuntimeError& error) {
    std::string text = reportText(error);
    const auto logFile = workFolder_ / "error.log";
    const bool automation = error.kind == ErrorKind::Automation;
    const bool defaultAllowed = error.canDefault && !automation;

    // The same error answered Default often enough in a row inside a run of
    // repeats: answered so again, and only written down.
    const std::string identity = repeatsDepth_ > 0 && defaultAllowed ? identityOf(error) : std::string();
    const bool repeated = !identity.empty() && identity == repeatedError_;
    // With kDefaultsBeforeUnasked at 3, the first and second Default set the count to 1 and 2. The
    // third report shows the note below, and its Default sets the count to 3. From the fourth
    // occurrence on, the error is only written to the log.
    if (repeated && repeatedDefaults_ >= kDefaultsBeforeUnasked) {
        writeReportFile(logFile, text);
        return ErrorChoice::Default;
    }
    if (repeated && repeatedDefaults_ == kDefaultsBeforeUnasked - 1)
        text += "\nDefault, answered now, answers this same error for the rest of this run without asking.\n";

    writeReportFile(logFile, text);
    ErrorDialog dialog;
    dialog.title = "Error " + (error.subsystem.empty() ? std::string("BASE") : error.subsystem) + "/" +
                   std::to_string(error.code);
    dialog.text = text;
    dialog.allowRetry = error.canRetry && !automation;
    dialog.allowDefault = defaultAllowed;
    dialog.reportFile = logFile;
    ErrorChoice choice = port_.errorReport(dialog);
    // The port may return a choice the dialog did not offer, and any such choice is treated as
    // Quit.
    if (choice == ErrorChoice::Retry && !dialog.allowRetry) choice = ErrorChoice::Quit;
    if (choice == ErrorChoice::Default && !dialog.allowDefault) choice = ErrorChoice::Quit;
    // Before the main window's loop runs there is nothing to go back to.
    if (choice == ErrorChoice::Retry && !loopRunning_) choice = ErrorChoice::Quit;

    if (choice == ErrorChoice::Default && !identity.empty()) {
        repeatedDefaults_ = repeated ? repeatedDefaults_ + 1 : 1;
        repeatedError_ = identity;
    } else {
        repeatedDefaults_ = 0;
        repeatedError_.clear();
    }
    if (choice == ErrorChoice::Quit) throw QuitRequested{1};
    return choice;
}

void ErrorHandler::beginRepeats() { ++repeatsDepth_; }

void ErrorHandler::endRepeats() {
    // Only the outermost end forgets the repeated error, so nested runs share one count. An end
    // with no matching begin leaves the depth at zero.
    if (repeatsDepth_ > 0 && --repeatsDepth_ == 0) {
        repeatedDefaults_ = 0;
        repeatedError_.clear();
    }
}

void ErrorHandler::fatal(RuntimeError error) {
    error.kind = ErrorKind::Automation;
    error.canRetry = false;
    error.canDefault = false;
    // With the kind set to Automation and both flags cleared, raise() turns every answer into Quit
    // and throws, so control does not reach the line below.
    raise(error);
    throw QuitRequested{1};  // not reached: raise() offers Quit only
}

}  // namespace rt
