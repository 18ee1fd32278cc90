#include "platform/rt/guarded_routine.h"

#include <exception>
#include <new>
#include <string>

namespace rt {

void runGuarded(ErrorHandler& handler, const char* routine, const std::function<void()>& body) {
    std::string what;
    try {
        Routine marker(handler, routine);
        body();
        return;
    } catch (const QuitRequested&) {
        throw;
    } catch (const std::bad_alloc&) {
        what = "Not enough memory";
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "Unknown error";
    }
    // The routine's frame is gone; name it in the report as the place of the failure.
    Routine marker(handler, routine);
    handler.fatal(RuntimeError{ErrorKind::General, "BASE", 0, what, routine, false, false});
}

}  // namespace rt
