#pragma once
// The review windows of the two work tables: a maximized top-level window
// with a read-only grid of every row and a bar that prints the grid, exports
// it to a new workbook and closes the window. Opening one returns at once;
// any number can be open beside the tile panel.
#include "core/context.h"

namespace kit {
class BrowseGrid;
class BrowseWindow;
class ButtonBar;
class Resources;
}  // namespace kit

namespace dalvo {

// The purchase review (work table compraxls), or the message that there is
// nothing imported yet; the bar's pictures from the program's own resources.
void COMPRA33(dalvo::Context& ctx);
// The sales review (work table ventaxls).
void VENTA33(dalvo::Context& ctx);

// The same, with the resource source chosen at start-up for the bar's pictures.
void COMPRA33(dalvo::Context& ctx, const kit::Resources& resources);
void VENTA33(dalvo::Context& ctx, const kit::Resources& resources);

// Puts the button bar ("Reporte", "Excel", "Salir") on the grid's window and
// returns it; print and export act on the grid, "Salir" closes the window.
kit::ButtonBar* BRWBTNBAR(kit::BrowseGrid& grid, kit::BrowseWindow& window, const kit::Resources& resources);

}  // namespace dalvo
