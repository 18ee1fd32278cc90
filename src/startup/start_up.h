#pragma once
// Start-up: the run-wide settings, the resource and custom-control
// libraries, the process-wide variables, the company list, the first company,
// the main window and its event loop.
#include <cstdint>
#include <functional>
#include <optional>

#include <QFont>

#include "core/context.h"
#include "platform/kit/main_window.h"
#include "platform/kit/resources.h"

namespace dalvo {

// The two fonts start-up owns for the whole run; the company chooser uses them.
struct StartupFonts {
    QFont heading;  // "Segoe UI Light", 60 px, bold
    QFont list;     // "Segoe UI Light", 30 px, bold
};

struct StartupHooks {
    // Builds the tile panel on the main window once it is maximized.
    std::function<void(kit::MainWindow& window, const StartupFonts& fonts)> buildPanel;
};

// Registers the custom controls for a module through "BWCC32.DLL"'s export
// BWCCRegister; nothing when the library cannot be loaded (after a message).
std::optional<int> BWCCREGISTER(Context& ctx, std::intptr_t module);

// The program's entry routine; returns the exit code: 0, or the code of a
// Quit chosen inside the event loop (kept by the error handler). Quit in the
// error report before the loop ends it by rt::QuitRequested, and so does an
// exception escaping the tile panel's builder (reported first).
int MAIN(Context& ctx, kit::Resources& resources, const StartupHooks& hooks);

}  // namespace dalvo
