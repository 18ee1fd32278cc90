#pragma once
// An owner-draw routine for a column of a browse grid: the cell's text on its
// first line and, 45 pixels lower in another font, the text of a list that
// belongs to the browse's current row. No grid of the program installs it.
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>

namespace dalvo {

// The column being drawn, as the routine sees it: the current row number of
// its browse (1-based; while a grid paints a row, that row is its current one).
struct DrawRowColumn {
    int keyNo = 0;
};

// Draws `text` at the top left of `rect` on one line, unclipped, in the
// painter's current font; then `texts`'s element number keyNo (1-based), 45
// pixels lower, in `font`, and puts the painter's font back. A row number
// outside the list draws no second line.
void DRAWROW(const DrawRowColumn& column, QPainter& dc, const QString& text, QRect rect, const QFont& font,
             const QStringList& texts);

}  // namespace dalvo
