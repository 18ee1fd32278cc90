#include "platform/rt/guarded_routine.h"

#include <new>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#if defined(__GNUG__)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

namespace rt {
namespace {

std::string typeName(const std::type_info* type) {
    if (!type) return "unknown exception";
#if defined(__GNUG__)
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                    std::free);
    if (status == 0 && readable) return readable.get();
#endif
    return type->name();
}

// The type of the exception being handled, also for one that is not a
// std::exception.
const std::type_info* currentExceptionType() {
#if defined(__GNUG__)
    return abi::__cxa_current_exception_type();
#else
    return nullptr;
#endif
}

// Puts the stack back as it was when the guard's report is done.
class StackRestorer {
public:
    StackRestorer(ErrorHandler& handler, std::vector<const char*> reportStack)
        : handler_(handler), saved_(handler.stack()) {
        handler_.setStack(std::move(reportStack));
    }
    ~StackRestorer() { handler_.setStack(std::move(saved_)); }
    StackRestorer(const StackRestorer&) = delete;
    StackRestorer& operator=(const StackRestorer&) = delete;

private:
    ErrorHandler& handler_;
    std::vector<const char*> saved_;
};

}  // namespace

std::string describeException(std::exception_ptr escaped) {
    if (!escaped) return "unknown exception";
    try {
        std::rethrow_exception(escaped);
    } catch (const std::bad_alloc&) {
        return "Not enough memory (" + typeName(currentExceptionType()) + ")";
    } catch (const std::exception& error) {
        const std::string type = typeName(&typeid(error));
        const std::string text = error.what() ? error.what() : "";
        return text.empty() ? type : type + ": " + text;
    } catch (...) {
        return typeName(currentExceptionType());
    }
}

void reportEscaped(ErrorHandler& handler, std::exception_ptr escaped, const char* routine) {
    // The guard reports the failure; the report itself must not end in an
    // abort either, whatever it meets (no memory, a port that throws).
    try {
        if (escaped) {
            try {
                std::rethrow_exception(escaped);
            } catch (const QuitRequested&) {
                throw;
            } catch (...) {
            }
        }
        const std::string description = describeException(escaped);

        // The routines the exception passed through, innermost first, where it
        // passed through any; else the routine that was started.
        std::vector<const char*> stack = handler.takeUnwoundStack();
        if (stack.empty()) {
            stack = handler.stack();
            stack.push_back(routine);
        }
        StackRestorer restore(handler, std::move(stack));
        handler.fatal(RuntimeError{ErrorKind::Automation, "BASE", 0, description, routine, false, false});
    } catch (const QuitRequested&) {
        throw;
    } catch (...) {
    }
    throw QuitRequested{1};
}

void runGuarded(ErrorHandler& handler, const char* routine, const std::function<void()>& body) {
    try {
        if (body) body();
        return;
    } catch (const QuitRequested&) {
        handler.takeUnwoundStack();  // the routines' stack served its report already
        throw;
    } catch (...) {
        reportEscaped(handler, std::current_exception(), routine);
    }
}

}  // namespace rt
