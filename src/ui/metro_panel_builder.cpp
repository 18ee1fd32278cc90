#include "ui/metro_panel_builder.h"

#include <functional>
#include <memory>

#include "platform/kit/active_window.h"
#include "platform/kit/metro_panel.h"
#include "platform/kit/guarded_action.h"
#include "platform/win/shell.h"
#include "registers/register_imports.h"
#include "registers/workbook_templates.h"
#include "ui/company_chooser.h"
#include "ui/company_name_label.h"
#include "ui/review_windows.h"

namespace dalvo {
namespace {

// A tile's action runs as a routine of its own: an exception escaping it is a
// run-time error with Quit only, and a Quit chosen in any report inside it
// ends the run from the event loop.
std::function<void()> guarded(Context& ctx, const char* routine, std::function<void()> body) {
    return [&ctx, routine, body = std::move(body)] { kit::runGuardedAction(ctx.errors, routine, body); };
}

}  // namespace

void BUILDMETROPANEL(Context& ctx, kit::MainWindow& window, const StartupFonts& fonts, kit::Pictures& pictures,
                     const kit::Resources& resources) {
    rt::Routine routine(ctx.errors, "BUILDMETROPANEL");

    // The active window, the main window just maximized, owns the guide.
    const std::intptr_t owner = kit::GetActiveWindow();

    // The panel stays hidden until its tiles are in place; the company-name
    // label's font is made with the label (CompanyNameLabel).
    auto* panel = new kit::MetroPanel(&window, ctx.screen, QStringLiteral("Dalvo 1617"), QColor(0, 128, 0),
                                      QColor(255, 255, 255));

    panel->setDesignMode(false);
    panel->setMetroTop(250);
    panel->setMetroMargin(100);
    panel->setButtonSize(110);
    panel->setSliderTop(170);

    // The background picture, stretched to the panel.
    panel->setBackground(pictures.load(ctx.workFolder / "lego.png"));

    // Every wheel event of the main window slides the panel.
    window.setMouseWheelHandler([panel](int delta) { panel->mouseWheel(delta); });

    // The open company's name.
    auto companyName = std::make_shared<CompanyNameLabel>(*panel);
    companyName->addStartUpLabel(ctx.vars.NOMCIA);

    // The tiles, in their order.
    auto picture = [&](const char* file) { return pictures.load(ctx.workFolder / file); };
    const QColor white(255, 255, 255);
    using kit::Corner;
    auto add = [&](bool wide, int group, const char* caption, std::function<void()> action, QColor pane,
                   const char* file, Corner captionAt, const char* body) {
        kit::MetroButton b;
        b.wide = wide;
        b.group = group;
        b.caption = QString::fromUtf8(caption);
        b.action = std::move(action);
        b.textColour = white;
        b.paneColour = pane;
        b.picture = picture(file);
        b.captionAt = captionAt;
        b.pictureAt = Corner::BottomLeft;
        b.body = QString::fromUtf8(body);
        panel->addButton(std::move(b));
    };
    kit::MainWindow* main = &window;
    const StartupFonts* chooserFonts = &fonts;
    kit::Pictures* chooserPictures = &pictures;
    add(true, 1, "Empresa", guarded(ctx, "SELCOMPANY", [&ctx, companyName, chooserFonts, chooserPictures, main] {
            SELCOMPANY(ctx, companyName.get(), *chooserFonts, *chooserPictures, main);
        }),
        QColor(57, 181, 74), "empresa.bmp", Corner::BottomRight, "");
    add(false, 1, "WEB", guarded(ctx, "WEB", [&ctx] {
            win::ShellExecute(ctx.port, {0, "open", kVendorWebPage, "", "", 1});
        }),
        QColor(0, 113, 188), "web.bmp", Corner::TopRight, "");
    add(false, 1, "Salir", [main] { main->end(); }, QColor(247, 147, 30), "cerrar.bmp", Corner::TopRight, "");
    add(true, 2, "Compras", guarded(ctx, "EXCEL_COMPRA", [&ctx] { EXCEL_COMPRA(ctx); }), QColor(252, 238, 33),
        "plan.bmp", Corner::TopRight, "en Excel");
    add(true, 2, "Agregar", guarded(ctx, "I_COMPRA", [&ctx] { I_COMPRA(ctx); }), QColor(237, 28, 36),
        "reemplazar.bmp", Corner::TopRight, "Compras; de Excel");
    add(true, 2, "Compras", guarded(ctx, "COMPRA33", [&ctx, &resources] { COMPRA33(ctx, resources); }), QColor(0, 169, 157),
        "revisar.bmp", Corner::TopRight, "Revisar; desde Talvora");
    add(true, 4, "Ventas", guarded(ctx, "EXCEL_VENTA", [&ctx] { EXCEL_VENTA(ctx); }), QColor(252, 238, 33),
        "plan.bmp", Corner::TopRight, "en Excel");
    add(true, 4, "Agregar", guarded(ctx, "I_VENTA", [&ctx] { I_VENTA(ctx); }), QColor(237, 28, 36),
        "reemplazar.bmp", Corner::TopRight, "Ventas; de Excel");
    add(true, 4, "Ventas", guarded(ctx, "VENTA33", [&ctx, &resources] { VENTA33(ctx, resources); }), QColor(0, 159, 157), "revisar.bmp",
        Corner::TopRight, "Revisar; desde Talvora");
    add(true, 5, "Guia de Uso", guarded(ctx, "GUIA", [&ctx, owner] {
            win::ShellExecute(ctx.port, {owner, "open", "guia03.pdf", "", "", 1});
        }),
        QColor(128, 0, 128), "guia.bmp", Corner::TopRight, "");

    // Laid out, the background stretched, shown.
    panel->showPanel();
}

}  // namespace dalvo
