#pragma once
// The tile panel on the main window: the one place from which the user starts
// every function of the program.
#include "core/context.h"
#include "platform/kit/main_window.h"
#include "platform/kit/pictures.h"
#include "platform/kit/resources.h"
#include "startup/start_up.h"

namespace dalvo {

// The vendor's web page, which the "WEB" tile opens.
inline constexpr const char* kVendorWebPage = "https://www.dalvo.example/";

// Builds the panel on the main window, which start-up has just maximized and
// made active; NOMCIA holds the open company's name. The panel becomes the
// window's client (kit::MainWindow::client()).
// The review tiles take the bar's pictures from `resources`, the source chosen
// at start-up.
void BUILDMETROPANEL(Context& ctx, kit::MainWindow& window, const StartupFonts& fonts, kit::Pictures& pictures,
                     const kit::Resources& resources);

}  // namespace dalvo
