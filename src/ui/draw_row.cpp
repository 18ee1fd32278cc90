/*
 * Draws a grid cell's two lines: its text, then the current row's entry from a list, 45 pixels
 * lower in its own font.
 */
#include "ui/draw_row.h"

namespace dalvo {

void DRAWROW(const DrawRowColumn& column, QPainter& dc, const QString& text, QRect rect, const QFont& font,
             const QStringList& texts) {
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    dc.drawText(rect, kFlags, text);
    rect.setTop(rect.top() + 45);
    if (rect.height() < 0) rect.setHeight(0);  // a short cell: the line still starts there
    const QFont previous = dc.font();
    dc.setFont(font);
    // keyNo is 1-based: row 3 draws texts.at(2).
    if (column.keyNo >= 1 && column.keyNo <= texts.size()) dc.drawText(rect, kFlags, texts.at(column.keyNo - 1));
    dc.setFont(previous);
}

}  // namespace dalvo
