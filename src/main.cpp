// Entry point: the platform around the start-up routine.
#include <QApplication>
#include <filesystem>

#include "platform/dbf/table.h"
#include "platform/rt/error_handler.h"
#include "platform/kit/qt_user_port.h"
#include "platform/kit/free_image.h"
#include "platform/kit/pictures.h"
#include "platform/kit/resources.h"
#include "startup/context.h"
#include "startup/start_up.h"
#include "platform/win/screen_metrics.h"
#include "ui/metro_panel_builder.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    std::error_code ec;
    const std::filesystem::path workFolder = std::filesystem::current_path(ec);
    kit::QtUserPort port;
    rt::ErrorHandler errors(port, workFolder);
    int exitCode = 0;
    {
        dbf::WorkAreas areas(errors);
        dalvo::ProcessVariables vars;
        dalvo::Context ctx{port, errors, areas, vars, workFolder, win::currentScreenMetrics()};
        kit::Resources resources;
        kit::FreeImage freeImage;
        kit::Pictures pictures(port, freeImage);
        dalvo::StartupHooks hooks;
        hooks.buildPanel = [&](kit::MainWindow& window, const dalvo::StartupFonts& fonts) {
            dalvo::BUILDMETROPANEL(ctx, window, fonts, pictures, resources);
        };
        try {
            exitCode = dalvo::MAIN(ctx, resources, hooks);
        } catch (const rt::QuitRequested& quit) {
            exitCode = quit.exitCode;
        }
        areas.closeAll();
    }
    return exitCode;
}
