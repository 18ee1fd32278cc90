// Entry point: the platform around the start-up routine.
#include <QApplication>

#include "platform/kit/free_image.h"
#include "platform/kit/pictures.h"
#include "platform/kit/qt_user_port.h"
#include "startup/program.h"
#include "ui/metro_panel_builder.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    kit::QtUserPort port;
    kit::FreeImage freeImage;
    kit::Pictures pictures(port, freeImage);
    // runProgram builds the context and then calls this factory for its hooks. The panel builder
    // captures pictures by reference; this is sound because pictures lives in main for the whole
    // run.
    return dalvo::runProgram(port, [&pictures](dalvo::Context& ctx, const kit::Resources& resources) {
        dalvo::StartupHooks hooks;
        hooks.buildPanel = [&ctx, &pictures, &resources](kit::MainWindow& window, const dalvo::StartupFonts& fonts) {
            dalvo::BUILDMETROPANEL(ctx, window, fonts, pictures, resources);
        };
        return hooks;
    });
}
