#include "ui/review_windows.h"

#include <QFont>

#include "platform/kit/browse_grid.h"
#include "platform/kit/browse_window.h"
#include "platform/kit/button_bar.h"
#include "platform/kit/resources.h"
#include "platform/rt/msgalert.h"
#include "registers/register_layout.h"
#include "ui/review_columns.h"
#include "platform/win/find_file.h"

namespace dalvo {
namespace {

// The grid stands below the bar: row 4.7 in text units of 14 pixels.
constexpr int kGridTop = 65;
constexpr int kGridHeightAllowance = 105;
constexpr int kButtonWidth = 56;
constexpr int kButtonHeight = 64;

// Without a resource library the bitmaps come from the program's own resources.
const kit::Resources& ownResources() {
    static const kit::Resources own;
    return own;
}

// True when another program holds the file so that it cannot be opened.
bool heldElsewhere(const std::filesystem::path& file, rt::ErrorHandler& errors) {
    try {
        dbf::Table::open(file, {dbf::Share::Exclusive, true, false}, errors);
        return false;
    } catch (const dbf::Error& error) {
        return error.code() == dbf::Error::Code::InUse;
    }
}

// The table open under its name, else the file opened exclusively under it.
dbf::Table* useTable(Context& ctx, const std::string& alias, const std::filesystem::path& file) {
    if (dbf::Table* open = ctx.areas.get(alias)) return open;
    dbf::Table* table = nullptr;
    rt::retryOrDefault(ctx.errors, [&]() -> std::optional<rt::RuntimeError> {
        table = ctx.areas.open(alias, file, {});
        // Failures other than a table held by another program have been
        // reported by the open itself.
        if (table || !heldElsewhere(file, ctx.errors)) return std::nullopt;
        return rt::RuntimeError{rt::ErrorKind::Table, "DBFCDX", 1001, "Open error", file.string() + " (in use)",
                                true, true};
    });
    return table;
}

std::vector<kit::BrowseColumn> browseColumns(const std::vector<ReviewColumn>& columns) {
    std::vector<kit::BrowseColumn> out;
    out.reserve(columns.size());
    for (const ReviewColumn& column : columns)
        out.push_back(
            {std::string(column.header), {}, std::string(column.field), std::string(reviewPicture(column.rule))});
    return out;
}

// Opening a review window over a register's work table, the same for both registers.
void openReview(Context& ctx, const kit::Resources& resources, const RegisterLayout& layout) {
    const std::string alias(layout.workTable);
    const std::optional<std::filesystem::path> found = win::findFileIgnoringCase(ctx.workFolder, alias + ".dbf");
    if (!found) {
        rt::MSGALERT(ctx.port, "Primero transferir data de Excel", "Alert");
        return;
    }
    dbf::Table* table = useTable(ctx, alias, *found);
    if (!table) return;
    table->goTop();

    QFont font(QStringLiteral("Segoe UI Light"));
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    auto* window = new kit::BrowseWindow();
    window->maximize();

    auto* grid = new kit::BrowseGrid(window, ctx.areas, alias, browseColumns(layout.reviewColumns), ctx.port);
    grid->setFont(font);
    grid->setGeometry(0, kGridTop, ctx.screen.fullScreenWidth, ctx.screen.fullScreenHeight - kGridHeightAllowance);
    grid->setFocus();

    BRWBTNBAR(*grid, *window, resources);
    window->activateMaximized();
    grid->setFocus();
}

}  // namespace

kit::ButtonBar* BRWBTNBAR(kit::BrowseGrid& grid, kit::BrowseWindow& window, const kit::Resources& resources) {
    auto* bar = new kit::ButtonBar(grid.parentWidget(), kButtonWidth, kButtonHeight);
    kit::BrowseGrid* target = &grid;
    kit::BrowseWindow* owner = &window;
    bar->addButton({resources.bitmap("REPORT"), "Reporte", "Imprimir Reporte", "Reporte",
                    "Imprime el contenido de la pantalla", [target] { target->Report(); }});
    bar->addButton({resources.bitmap("EXCEL"), "Excel", "Exporta a Excel", "Excel", "", [target] { target->ToExcel(); }});
    bar->addButton({resources.bitmap("end2"), "Salir", "Salir", "", "", [owner] { owner->end(); }});
    bar->show();
    return bar;
}

void COMPRA33(Context& ctx, const kit::Resources& resources) {
    rt::Routine routine(ctx.errors, "COMPRA33");
    openReview(ctx, resources, purchaseRegister());
}

void VENTA33(Context& ctx, const kit::Resources& resources) {
    rt::Routine routine(ctx.errors, "VENTA33");
    openReview(ctx, resources, salesRegister());
}

void COMPRA33(Context& ctx) { COMPRA33(ctx, ownResources()); }

void VENTA33(Context& ctx) { VENTA33(ctx, ownResources()); }

}  // namespace dalvo
