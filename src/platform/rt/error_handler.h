#pragma once
// The run-time error handler. A failing operation describes itself in a
// RuntimeError and hands it to raise(): the report is written to "error.log"
// in the working folder (replacing the previous one) and shown; the user's
// choice comes back to the caller, which repeats the operation on Retry and
// lets it fail on Default. Quit ends the run: raise() throws QuitRequested,
// which the program's entry point turns into exit code 1.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rt/user_port.h"

namespace rt {

// Thrown to end the run through Quit; carries the exit code.
struct QuitRequested {
    int exitCode = 1;
};

enum class ErrorKind {
    General,     // Retry/Default/Quit as the error allows
    DataWidth,   // a number too wide for its field: Retry, Default, Quit
    Data,        // a value that cannot be taken: Retry, Default, Quit
    Automation,  // a failing automation or database call: Quit only
    Table,       // the table engine: open, create, read, write
};

struct RuntimeError {
    ErrorKind kind = ErrorKind::General;
    std::string subsystem;    // "DBFCDX", "ADO", "EXCEL", "BASE" ...
    int code = 0;
    std::string description;  // what failed
    std::string operation;    // the operation or argument involved
    bool canRetry = false;
    bool canDefault = false;
};

class ErrorHandler {
public:
    ErrorHandler(UserPort& port, std::filesystem::path workFolder);

    // Reports the error and returns Retry or Default; Quit throws QuitRequested.
    // Before the event loop runs, Retry ends the run as Quit does.
    ErrorChoice raise(const RuntimeError& error);

    // A failure that allows only Quit (automation, database link).
    [[noreturn]] void fatal(RuntimeError error);

    void setEventLoopRunning(bool running) { loopRunning_ = running; }
    bool eventLoopRunning() const { return loopRunning_; }
    void setWorkFolder(std::filesystem::path folder) { workFolder_ = std::move(folder); }
    const std::filesystem::path& workFolder() const { return workFolder_; }
    UserPort& port() { return port_; }

    // The stack of the system's routines, innermost last, for the report.
    void enter(const char* routine) {
        unwound_.clear();
        stack_.push_back(routine);
    }
    void leave() {
        unwound_.clear();
        if (!stack_.empty()) stack_.pop_back();
    }
    // A routine left because an exception is passing through it: the stack as
    // it stood where the exception was thrown is kept for the report that
    // the routine's guard makes of it (runGuarded).
    void leaveUnwinding() {
        if (unwound_.size() < stack_.size()) unwound_ = stack_;
        if (!stack_.empty()) stack_.pop_back();
    }
    const std::vector<const char*>& stack() const { return stack_; }
    // The stack kept by the last routines left by an exception (empty when
    // none has been since a routine was entered or left normally); taking it
    // clears it.
    std::vector<const char*> takeUnwoundStack() { return std::exchange(unwound_, {}); }
    // Replaces the stack (for a report made after the routines were left).
    void setStack(std::vector<const char*> stack) { stack_ = std::move(stack); }

    // A Quit that could not end the run at once (it was chosen inside a
    // window's event handler, which must return normally): the exit code the
    // run ends with once the event loop has ended.
    void noteQuit(int exitCode) {
        if (!pendingQuit_) pendingQuit_ = exitCode;
    }
    std::optional<int> pendingQuit() const { return pendingQuit_; }

    // The text written to error.log for an error.
    std::string reportText(const RuntimeError& error) const;

    // A run that repeats one operation per document (RepeatedDefaults).
    static constexpr int kDefaultsBeforeUnasked = 3;
    void beginRepeats();
    void endRepeats();

private:
    // What makes two reports the same error: all but their time.
    std::string identityOf(const RuntimeError& error) const;

    UserPort& port_;
    std::filesystem::path workFolder_;
    std::vector<const char*> stack_;
    std::vector<const char*> unwound_;
    std::optional<int> pendingQuit_;
    bool loopRunning_ = false;
    int repeatsDepth_ = 0;
    std::string repeatedError_;  // the last error answered Default inside a run of repeats
    int repeatedDefaults_ = 0;   // how many times in a row it was
};

// While it lives (a register's posting, one document after another), an
// error that the user has answered Default kDefaultsBeforeUnasked times in a
// row, the same error from the same routines each time, is answered Default
// from then on without being shown, as a full disk refusing each of two
// thousand documents would otherwise ask two thousand times. Its report is
// still written to error.log; the last report shown says what Default will
// do. Any other answer or another error in between starts the count again,
// and the run's end forgets it.
class RepeatedDefaults {
public:
    explicit RepeatedDefaults(ErrorHandler& handler) : handler_(handler) { handler_.beginRepeats(); }
    ~RepeatedDefaults() { handler_.endRepeats(); }
    RepeatedDefaults(const RepeatedDefaults&) = delete;
    RepeatedDefaults& operator=(const RepeatedDefaults&) = delete;

private:
    ErrorHandler& handler_;
};

// Marks a routine of the system on the handler's stack while it runs.
class Routine {
public:
    Routine(ErrorHandler& handler, const char* name)
        : handler_(handler), exceptionsInFlight_(std::uncaught_exceptions()) {
        handler_.enter(name);
    }
    ~Routine() {
        if (std::uncaught_exceptions() > exceptionsInFlight_)
            handler_.leaveUnwinding();
        else
            handler_.leave();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

private:
    ErrorHandler& handler_;
    int exceptionsInFlight_;
};

// The Retry/Default loop around a failing operation. `attempt` returns
// std::nullopt when it succeeded, else the error to report; Retry runs it
// again. Returns true on success, false when the user chose Default.
template <typename Attempt>
bool retryOrDefault(ErrorHandler& handler, Attempt&& attempt) {
    for (;;) {
        std::optional<RuntimeError> failure = attempt();
        if (!failure) return true;
        if (handler.raise(*failure) != ErrorChoice::Retry) return false;
    }
}

// Division as the run-time does it: a division by zero yields 0, unreported.
inline double divide(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

}  // namespace rt
