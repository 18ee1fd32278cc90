#include "startup/program.h"

#include <QApplication>
#include <filesystem>

#include "platform/dbf/table.h"
#include "platform/kit/resources.h"
#include "platform/rt/error_handler.h"
#include "platform/rt/guarded_routine.h"
#include "platform/rt/last_resort_report.h"
#include "platform/win/screen_metrics.h"

namespace dalvo {

int runProgram(rt::UserPort& port, const HooksMaker& makeHooks) {
    rt::installLastResortReport();
    // Closing the last window does not end the run; MAIN's loop ends with the
    // main window.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) app->setQuitOnLastWindowClosed(false);

    std::error_code ec;
    const std::filesystem::path workFolder = std::filesystem::current_path(ec);
    rt::ErrorHandler errors(port, workFolder);
    int exitCode = 0;
    auto guarded = [&](const char* routine, const std::function<void()>& body) {
        try {
            rt::runGuarded(errors, routine, body);
        } catch (const rt::QuitRequested& quit) {
            if (exitCode == 0) exitCode = quit.exitCode;
        }
    };

    dbf::WorkAreas areas(errors);
    ProcessVariables vars;
    Context ctx{port, errors, areas, vars, workFolder, win::currentScreenMetrics()};
    kit::Resources resources;
    guarded("MAIN", [&] {
        const StartupHooks hooks = makeHooks ? makeHooks(ctx, resources) : StartupHooks{};
        exitCode = MAIN(ctx, resources, hooks);
    });
    // Every table still open is closed as the run ends: the company list, the
    // local copies, the work tables. What fails there is reported as well,
    // unless the run is ending through Quit already: error.log then keeps
    // the failure that ended it.
    if (exitCode == 0 && !errors.pendingQuit()) {
        guarded("MAIN", [&] { areas.closeAll(); });
    } else {
        try {
            areas.closeAll();
        } catch (...) {
        }
    }
    if (const auto quit = errors.pendingQuit()) exitCode = *quit;
    return exitCode;
}

}  // namespace dalvo
