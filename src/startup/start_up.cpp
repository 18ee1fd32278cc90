#include "startup/start_up.h"

#include <cstdlib>
#include <memory>

#include "platform/rt/guarded_routine.h"
#include "platform/rt/msgalert.h"
#include "platform/win/find_file.h"
#include "platform/win/library.h"
#include "platform/win/paths.h"
#include "startup/company_opening.h"

namespace dalvo {

std::optional<int> BWCCREGISTER(Context& ctx, std::intptr_t module) {
    const char* const kLibrary = "BWCC32.DLL";
    const std::intptr_t handle = win::LoadLibrary(kLibrary);
    if (std::llabs(static_cast<long long>(handle)) > 32) {
        std::optional<int> result;
        using Register = int (*)(long);
        if (auto proc = reinterpret_cast<Register>(win::GetProcAddress(handle, "BWCCRegister")))
            result = proc(static_cast<long>(module));
        win::FreeLibrary(handle);
        return result;
    }
    rt::MSGALERT(ctx.port, "Error code: " + std::to_string(handle) + " loading " + kLibrary, "Alert");
    return std::nullopt;
}

int MAIN(Context& ctx, kit::Resources& resources, const StartupHooks& hooks) {
    rt::Routine routine(ctx.errors, "MAIN");

    // Dates are written and read as dd/mm/yyyy, century epoch 1900, for the
    // whole run (rt::Date), so nothing is set for them here. Records marked
    // deleted are hidden from every table access.
    ctx.areas.setHideDeleted(true);

    // Resource libraries; the second replaces the first as the current one.
    resources.SETRESOURCES("BWCC32.DLL");
    resources.SETRESOURCES("vantix2.DLL");

    // Custom controls for the bitmap source; the result is not used.
    BWCCREGISTER(ctx, resources.GETRESOURCES());

    // Process-wide variables and their first values.
    ctx.vars = ProcessVariables{};
    ctx.vars.CRUTA = win::folderNoDrive(ctx.workFolder);
    ctx.vars.NOMCIA.assign(1, ' ');

    // The company list is required, under that name in any letter case.
    const auto companyList = win::findFileIgnoringCase(ctx.workFolder, "empresa.zel");
    if (!companyList) {
        rt::MSGALERT(ctx.port, "TIENE QUE COPIAR EL ARCHIVO EMPRESA.ZEL DE LA CARPETA TALVORA1617", " ");
        return 0;
    }

    // Shared with the accounting system, kept open for the whole run. A
    // list held by another program fails quietly here.
    ctx.areas.open("emp", *companyList, {dbf::Share::Shared, false, false});

    // The first company; refused, the program ends without a window.
    if (!RUTAFILES(ctx, nullptr)) return 0;

    auto fonts = std::make_unique<StartupFonts>();
    fonts->heading = QFont(QStringLiteral("Segoe UI Light"));
    fonts->heading.setPixelSize(60);
    fonts->heading.setBold(true);
    fonts->list = QFont(QStringLiteral("Segoe UI Light"));
    fonts->list.setPixelSize(30);
    fonts->list.setBold(true);

    // The main window, maximized.
    auto window = std::make_unique<kit::MainWindow>(QColor(0, 0, 0), QColor(0, 0, 128));
    window->maximize();

    // The tile panel.
    if (hooks.buildPanel) rt::runGuarded(ctx.errors, "BUILDMETROPANEL", [&] { hooks.buildPanel(*window, *fonts); });

    // The event loop runs until the main window is closed, or until a Quit
    // chosen inside a tile's action closes it (kit::runGuardedAction).
    ctx.errors.setEventLoopRunning(true);
    window->activateMaximized();
    ctx.errors.setEventLoopRunning(false);

    // Fonts and window released; every table is closed as the process ends.
    // Quit chosen in an error report inside a tile's action ended the loop:
    // the run ends with its exit code.
    std::optional<int> quitCode = ctx.errors.pendingQuit();
    if (!quitCode) quitCode = window->quitCode();
    fonts.reset();
    window.reset();
    return quitCode.value_or(0);
}

}  // namespace dalvo
