#include "ui/company_chooser.h"

#include <optional>

#include <QDialog>
#include <QLabel>
#include <QPalette>

#include "platform/kit/image_view.h"
#include "platform/kit/table_list.h"
#include "platform/rt/guarded_routine.h"

namespace dalvo {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kDialogBackground(123, 140, 223);

kit::TableListColours listColours() {
    kit::TableListColours c;
    c.oddRows = {Qt::black, QColor(83, 134, 236)};
    c.evenRows = {Qt::black, QColor(51, 102, 204)};
    c.selectedFocus = {Qt::white, QColor(51, 51, 153)};
    c.selected = {Qt::white, QColor(19, 19, 121)};
    c.list = {Qt::white, QColor(51, 102, 204)};
    return c;
}

}  // namespace

void SELCOMPANY(Context& ctx, CompanyNamePanel* panel, const StartupFonts& fonts, kit::Pictures& pictures,
                QWidget* mainWindow) {
    rt::Routine routine(ctx.errors, "SELCOMPANY");

    // No caption, no border; over the main window, as wide as the
    // full-screen client area and 100 pixels taller.
    QDialog dialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint);
    QPalette colours = dialog.palette();
    colours.setColor(QPalette::Window, kDialogBackground);
    colours.setColor(QPalette::WindowText, kNavy);
    dialog.setPalette(colours);
    dialog.setAutoFillBackground(true);
    const QPoint topLeft = mainWindow ? mainWindow->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    const QSize size(ctx.screen.fullScreenWidth, ctx.screen.fullScreenHeight + 100);
    dialog.setGeometry(QRect(topLeft, size));

    // The title, transparent, sized to its text.
    auto* title = new QLabel(QStringLiteral("Empresas"), &dialog);
    title->setFont(fonts.heading);
    QPalette titleColours = title->palette();
    titleColours.setColor(QPalette::WindowText, kNavy);
    title->setPalette(titleColours);
    title->setAutoFillBackground(false);
    title->move(69, 39);
    title->adjustSize();

    // One opening attempt, then the dialog closes. Quit in an error report
    // must not cross the event handler that took the key or the click.
    std::optional<rt::QuitRequested> quit;
    auto openHighlighted = [&] {
        try {
            rt::runGuarded(ctx.errors, "RUTAFILES", [&] { RUTAFILES(ctx, panel); });
        } catch (const rt::QuitRequested& request) {
            quit = request;
        }
        dialog.accept();
    };

    // The picture at its own size; a click opens the highlighted company.
    auto* picture = new kit::ImageView(pictures.load(ctx.workFolder / "back.png"), QPoint(240, 320), size, &dialog);
    picture->setClickHandler(openHighlighted);

    // The list over the company list, with the focus; Enter opens.
    if (dbf::Table* companies = ctx.areas.get("emp")) {
        auto* list = new kit::TableList(*companies, listColours(), fonts.list, &dialog);
        list->setGeometry(56, 98, 496, 200);
        list->setKeyHandler([&](int key) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            openHighlighted();
            return true;
        });
        list->setFocus();
    }
    // The title's lower edge reaches into the list's heading: keep the word whole.
    title->raise();

    // Modal, not centred; Esc closes it.
    dialog.exec();
    if (quit) throw *quit;
}

}  // namespace dalvo
