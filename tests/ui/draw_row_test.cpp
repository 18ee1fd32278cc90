/*
 * Checks DRAWROW by painting into white images and comparing them pixel for pixel with an image
 * painted by hand in `expected`. Before each call the caller sets a black pen and a 14-pixel font,
 * so the reference can redraw the first line in that font and the row's list entry 45 pixels lower
 * in the 20-pixel bold font. The first two tests call DRAWROW directly with row numbers 1 to 4.
 * The third paints a three-row table through DrawRowDelegate and compares each cell cut from a
 * grab of the viewport.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include "support/gui_application.h"
#include "ui/draw_row.h"

namespace {

using testing_support::application;

// Pixel sizes keep glyph height independent of screen resolution, so DRAWROW and the reference
// render identical glyphs.
QFont pixelFont(int pixels, bool bold) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Row number n picks kTexts[n - 1], so 1 gives "uno" and 3 gives "tres".
const QStringList kTexts = {"uno", "dos", "tres"};
// TextDontClip lets the second line show in full even when the cell is shorter than 45 pixels plus
// the line's height, which the short-cell test relies on.
constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;

// This format matches the one the grid grab is converted to, so QImage equality compares like with
// like.
QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// What DRAWROW must draw, drawn by hand: the text at the top left in the
// painter's font, the row's text 45 pixels lower in the given font.
QImage expected(QSize size, const QRect& rect, const QString& text, const QString& second) {
    QImage image = blank(size);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setFont(pixelFont(14, false));
    p.drawText(rect, kFlags, text);
    // An empty second string stands for a row past the end of the list, where only the first line
    // is drawn.
    if (!second.isEmpty()) {
        p.setFont(pixelFont(20, true));
        // Only the top edge moves, so for rect (10, 5, 200, 100) the second line starts at y 50 in
        // a 200 by 55 box.
        p.drawText(rect.adjusted(0, 45, 0, 0), kFlags, second);
    }
    return image;
}

TEST(DrawRow, TextAtTheTopAndTheRowsTextFortyFivePixelsLowerInTheGivenFont) {
    application();
    const QRect rect(10, 5, 200, 100);
    for (int keyNo : {1, 2, 3}) {
        QImage image = blank({260, 120});
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setFont(pixelFont(14, false));
        dalvo::DRAWROW({keyNo}, p, "Ana", rect, pixelFont(20, true), kTexts);
        // DRAWROW switches to the row font for the second line, so this shows it puts the caller's
        // font back.
        EXPECT_EQ(p.font(), pixelFont(14, false));  // the previous font again
        // Ending the painter flushes its drawing into the image before the comparison.
        p.end();
        EXPECT_EQ(image, expected({260, 120}, rect, "Ana", kTexts[keyNo - 1])) << keyNo;
        // keyNo % 3 is the next entry round the list (1 gives "dos", 3 gives "uno"), so a wrong
        // choice of entry would still match.
        EXPECT_NE(image, expected({260, 120}, rect, "Ana", kTexts[keyNo % 3])) << keyNo;
    }
}

TEST(DrawRow, NeitherClippedByAShortCellNorDrawingPastTheList) {
    application();
    const QRect shortCell(10, 5, 200, 20);  // the second line falls below it
    QImage image = blank({260, 120});
    {
        // The painter lives in a block so that its destructor ends painting before the image is
        // read.
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setFont(pixelFont(14, false));
        dalvo::DRAWROW({1}, p, "Ana", shortCell, pixelFont(20, true), kTexts);
    }
    // The reference is drawn in a 100-pixel-tall rect, so equality shows the second line went past
    // the 20-pixel cell unclipped.
    EXPECT_EQ(image, expected({260, 120}, QRect(10, 5, 200, 100), "Ana", "uno"));

    QImage past = blank({260, 120});
    {
        QPainter p(&past);
        p.setPen(Qt::black);
        p.setFont(pixelFont(14, false));
        // Row 4 is one past the three-entry list.
        dalvo::DRAWROW({4}, p, "Ana", QRect(10, 5, 200, 100), pixelFont(20, true), kTexts);
    }
    EXPECT_EQ(past, expected({260, 120}, QRect(10, 5, 200, 100), "Ana", QString()));
}

// A grid column that draws its cells through DRAWROW, the row being painted
// standing as the browse's current row.
class DrawRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The white fill matches the blank reference, and index.row() + 1 makes model row 0 the list's
    // first entry; save and restore keep the view's own pen and font.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        painter->setPen(Qt::black);
        painter->setFont(pixelFont(14, false));
        dalvo::DRAWROW({index.row() + 1}, *painter, index.data().toString(), option.rect, pixelFont(20, true),
                       kTexts);
        painter->restore();
    }
};

TEST(DrawRow, OnAGridColumnEachRowShowsItsOwnElementOfTheList) {
    application();
    QStandardItemModel model(3, 1);
    const QStringList names = {"Ana", "Beto", "Carla"};
    for (int r = 0; r < 3; ++r) model.setItem(r, 0, new QStandardItem(names[r]));
    QTableView view;
    view.setModel(&model);
    view.setItemDelegateForColumn(0, new DrawRowDelegate(&view));
    // 80-pixel rows leave room for the second line, which starts 45 pixels down.
    view.verticalHeader()->setDefaultSectionSize(80);
    view.horizontalHeader()->setDefaultSectionSize(200);
    view.setShowGrid(false);
    view.resize(300, 320);
    view.show();
    // Lets the shown view lay itself out and paint before the viewport is grabbed.
    QApplication::processEvents();

    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < 3; ++r) {
        const QRect cell = view.visualRect(model.index(r, 0));
        ASSERT_EQ(cell.height(), 80);
        // Each cell is compared with a reference drawn at the origin of a cell-sized image, so the
        // cell's place in the view does not matter.
        const QImage got = shot.copy(cell);
        EXPECT_EQ(got, expected(cell.size(), QRect(QPoint(0, 0), cell.size()), names[r], kTexts[r])) << r;
    }
}

}  // namespace
