#pragma once
// The company chooser: a modal dialog over the main window that lists the
// company list (alias emp). Enter on a row, or a click on the picture, opens
// the highlighted company and closes the dialog; Esc closes it without
// opening anything. Moving through the list moves the company list's current
// record, which stays there afterwards.
#include <QWidget>

#include "core/context.h"
#include "platform/kit/pictures.h"
#include "startup/company_opening.h"
#include "startup/start_up.h"

namespace dalvo {

// `panel` receives the name of a company opened from here; `mainWindow` is the
// window the dialog covers. Quit chosen in an error report while a company
// opens ends the run by rt::QuitRequested once the dialog has closed.
void SELCOMPANY(Context& ctx, CompanyNamePanel* panel, const StartupFonts& fonts, kit::Pictures& pictures,
                QWidget* mainWindow);

}  // namespace dalvo
