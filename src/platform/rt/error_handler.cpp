#include "platform/rt/error_handler.h"

#include <chrono>
#include <ctime>
#include <fstream>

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
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        text += "   Called from: ";
        text += *it;
        text += "\n";
    }
    return text;
}

ErrorChoice ErrorHandler::raise(const RuntimeError& error) {
    const std::string text = reportText(error);
    const auto logFile = workFolder_ / "error.log";
    {
        std::ofstream out(logFile, std::ios::binary | std::ios::trunc);
        out << text;
    }
    ErrorDialog dialog;
    dialog.title = "Error " + (error.subsystem.empty() ? std::string("BASE") : error.subsystem) + "/" +
                   std::to_string(error.code);
    dialog.text = text;
    const bool automation = error.kind == ErrorKind::Automation;
    dialog.allowRetry = error.canRetry && !automation;
    dialog.allowDefault = error.canDefault && !automation;
    dialog.reportFile = logFile;
    ErrorChoice choice = port_.errorReport(dialog);
    if (choice == ErrorChoice::Retry && !dialog.allowRetry) choice = ErrorChoice::Quit;
    if (choice == ErrorChoice::Default && !dialog.allowDefault) choice = ErrorChoice::Quit;
    // Before the main window's loop runs there is nothing to go back to.
    if (choice == ErrorChoice::Retry && !loopRunning_) choice = ErrorChoice::Quit;
    if (choice == ErrorChoice::Quit) throw QuitRequested{1};
    return choice;
}

void ErrorHandler::fatal(RuntimeError error) {
    error.kind = ErrorKind::Automation;
    error.canRetry = false;
    error.canDefault = false;
    raise(error);
    throw QuitRequested{1};  // not reached: raise() offers Quit only
}

}  // namespace rt
