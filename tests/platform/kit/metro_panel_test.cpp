/*
 * Drives a tile panel inside a 1366 by 745 main window with synthetic wheel and mouse events. The
 * tests check tile places, sliding by wheel, background drag and thumb, reordering by drag and
 * drop, clicks, a quit thrown from an action, and painting. PanelFixture builds the same window
 * and ten tiles for each test. turnWheel and mouse deliver events synchronously with sendEvent, so
 * results can be read right after. drawTile and pixelsOf check one tile's own drawing in
 * isolation.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include "platform/kit/main_window.h"
#include "platform/kit/metro_panel.h"
#include "platform/rt/error_handler.h"
#include "support/gui_application.h"

namespace {

using testing_support::application;

// A height of 768 gives the four cells a column that the first test expects.
const win::ScreenMetrics kScreen768{1366, 768, 1366, 745};

struct TileRow {
    bool wide;
    int group;
    const char* caption;
};
// Wide flags and groups match the layout tests' ten tiles, so the same positions are expected
// here.
const TileRow kTiles[] = {{true, 1, "Empresa"}, {false, 1, "WEB"},     {false, 1, "Salir"},      {true, 2, "Compras"},
                          {true, 2, "Agregar"}, {true, 2, "Revisar"},  {true, 4, "Ventas"},      {true, 4, "Agregar"},
                          {true, 4, "Revisar"}, {true, 5, "Guia de Uso"}};

// A main window with the panel of the program's ten tiles and a label, its
// wheel going to the panel as the program sets it.
struct PanelFixture {
    std::unique_ptr<kit::MainWindow> window;
    kit::MetroPanel* panel = nullptr;
    QLabel* label = nullptr;
    // Counts action runs per tile, indexed by the order the buttons were added.
    std::vector<int> clicks = std::vector<int>(10, 0);

    explicit PanelFixture(const win::ScreenMetrics& screen = kScreen768) {
        application();
        window = std::make_unique<kit::MainWindow>(Qt::black, QColor(0, 0, 128));
        window->resize(1366, 745);
        panel = new kit::MetroPanel(window.get(), screen, "Dalvo 1617", QColor(0, 128, 0), Qt::white);
        // Routes the window's wheel to the panel. The sliding tests turn the wheel on the window,
        // not on the panel.
        window->setMouseWheelHandler([this](int delta) { panel->mouseWheel(delta); });
        label = panel->addLabel(QRect(100, 100, 500, 40), "Demo SAC", QFont(), QColor(0, 128, 0));
        for (int i = 0; i < 10; ++i) {
            kit::MetroButton b;
            b.wide = kTiles[i].wide;
            b.group = kTiles[i].group;
            b.caption = kTiles[i].caption;
            b.paneColour = QColor(10 * i, 100, 200);
            // i is captured by value, so each action bumps its own slot.
            b.action = [this, i] { ++clicks[static_cast<size_t>(i)]; };
            panel->addButton(std::move(b));
        }
        window->show();
        panel->showPanel();
        // Resizing again and processing events lets pending resize and layout work finish before
        // the tests read geometry.
        window->resize(1366, 745);
        QApplication::processEvents();
    }
    // Numbers are 1-based and follow the panel's current order, which a drop changes.
    kit::MetroTile* tile(int number) const { return panel->tilesInOrder()[static_cast<size_t>(number - 1)]; }
};

// A notch of the wheel delivered to a widget; returns whether it took it.
bool turnWheel(QWidget* target, int delta) {
    const QPointF at(5, 5);
    // The notch is the vertical angle delta with no pixel delta.
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    // sendEvent returns after the widget has handled the event, so acceptance can be read here.
    return event.isAccepted();
}

void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    const QPointF local(at);
    // Press and release report the left button as the changing one; a move reports none and relies
    // on the buttons state.
    QMouseEvent event(type, local, target->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST(MetroPanel, TilesStandAtTheirPlacesWhenShown) {
    PanelFixture f;
    EXPECT_EQ(f.panel->cellsPerColumn(), 4);
    EXPECT_EQ(f.panel->slidingRange(), 812);
    EXPECT_EQ(f.tile(1)->geometry(), QRect(100, 250, 228, 110));
    EXPECT_EQ(f.tile(3)->geometry(), QRect(218, 368, 110, 110));
    EXPECT_EQ(f.tile(10)->geometry(), QRect(912, 250, 228, 110));
    EXPECT_EQ(f.label->geometry(), QRect(100, 100, 500, 40));
    EXPECT_EQ(f.window->client(), f.panel);
    EXPECT_EQ(f.panel->geometry(), f.window->rect());  // the whole client area
}

TEST(MetroPanel, ThirtyNotchesTowardsTheUserStopAtTheRangeAndBackAtZero) {
    PanelFixture f;
    // The title band is grabbed before sliding so it can be compared after.
    const QImage before = f.panel->grab(QRect(0, 0, 1366, 95)).toImage();
    // Over a tile or the panel's background the wheel is not taken, so the
    // window system hands it on to the main window, whose handler slides.
    EXPECT_FALSE(turnWheel(f.tile(5), -120));
    EXPECT_FALSE(turnWheel(f.panel, -120));
    EXPECT_FALSE(turnWheel(f.label, -120));
    EXPECT_EQ(f.panel->slideOffset(), 0);
    // Each notch slides 40 px. Twenty notches reach -800, the twenty-first is cut at -812, and the
    // rest leave it there.
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(turnWheel(f.window.get(), -120));
    EXPECT_EQ(f.panel->slideOffset(), -812);
    // Tile 10 started at 912; 912 - 812 = 100.
    EXPECT_EQ(f.tile(10)->x(), 100);
    EXPECT_EQ(f.tile(1)->x(), 100 - 812);
    EXPECT_EQ(f.label->x(), 100 - 812);  // every window on the panel moves
    // The title, painted by the panel, stays where it was.
    EXPECT_EQ(f.panel->grab(QRect(0, 0, 1366, 95)).toImage(), before);

    turnWheel(f.window.get(), 120);
    // One notch back from -812 adds 40.
    EXPECT_EQ(f.panel->slideOffset(), -772);
    for (int i = 0; i < 30; ++i) turnWheel(f.window.get(), 120);
    EXPECT_EQ(f.panel->slideOffset(), 0);
    EXPECT_EQ(f.tile(1)->geometry(), QRect(100, 250, 228, 110));
    EXPECT_EQ(f.label->x(), 100);
}

TEST(MetroPanel, DraggingTheBackgroundAndTheThumbSlidesTheTiles) {
    PanelFixture f;
    mouse(f.panel, QEvent::MouseButtonPress, {700, 200}, Qt::LeftButton);
    mouse(f.panel, QEvent::MouseMove, {500, 200}, Qt::LeftButton);
    // The pointer moved 200 px left, so tile 4 goes from 360 to 160.
    EXPECT_EQ(f.panel->slideOffset(), -200);
    EXPECT_EQ(f.tile(4)->x(), 160);
    // This asks for -1600, which is cut at the range.
    mouse(f.panel, QEvent::MouseMove, {-900, 210}, Qt::LeftButton);
    EXPECT_EQ(f.panel->slideOffset(), -812);
    mouse(f.panel, QEvent::MouseButtonRelease, {-900, 210}, Qt::NoButton);
    mouse(f.panel, QEvent::MouseMove, {0, 210}, Qt::NoButton);  // released: nothing moves
    EXPECT_EQ(f.panel->slideOffset(), -812);

    // The thumb stands at the strip's right end; dragging it left slides back.
    const kit::SlideStrip s = kit::slideStrip(f.panel->width(), f.panel->height(), -812, 812);
    const QPoint grip = s.thumb.center();
    mouse(f.panel, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // Moving the grip left by the thumb's own left edge puts the thumb at x 0, which maps to
    // offset 0.
    mouse(f.panel, QEvent::MouseMove, grip - QPoint(s.thumb.left(), 0), Qt::LeftButton);
    EXPECT_EQ(f.panel->slideOffset(), 0);
    mouse(f.panel, QEvent::MouseButtonRelease, grip, Qt::NoButton);
}

TEST(MetroPanel, ATileDroppedOnAnotherTakesItsPlaceAndGroup) {
    PanelFixture f;
    kit::MetroTile* guide = f.tile(10);
    kit::MetroTile* company = f.tile(1);
    // The target is taken in panel coordinates and mapped into the guide tile, because the events
    // go to the dragged tile.
    const QPoint target = company->geometry().center();
    mouse(guide, QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
    mouse(guide, QEvent::MouseMove, guide->mapFrom(f.panel, target), Qt::LeftButton);
    mouse(guide, QEvent::MouseButtonRelease, guide->mapFrom(f.panel, target), Qt::NoButton);

    EXPECT_EQ(f.tile(1), guide);
    EXPECT_EQ(f.tile(2), company);
    // Group 1 now holds two wide and two square tiles: two columns.
    EXPECT_EQ(guide->geometry(), QRect(100, 250, 228, 110));
    EXPECT_EQ(company->geometry(), QRect(100, 368, 228, 110));
    EXPECT_EQ(f.tile(3)->geometry(), QRect(336, 368, 110, 110));
    EXPECT_EQ(f.tile(4)->geometry(), QRect(100, 486, 110, 110));
    // Tile 3 now ends at 336 + 110 = 446. The 32 px gap between groups puts group 2 at 478.
    EXPECT_EQ(f.tile(5)->x(), 478);
    EXPECT_EQ(f.clicks, std::vector<int>(10, 0));  // a drag is no click
}

TEST(MetroPanel, AClickRunsTheTilesActionAndARightClickNothing) {
    PanelFixture f;
    QTest::mouseClick(f.tile(5), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(f.tile(5), Qt::RightButton, {}, QPoint(50, 50));
    // y 650 lies below the last tile row, which ends at 596, and above the 20 px strip.
    QTest::mouseClick(f.panel, Qt::LeftButton, {}, QPoint(50, 650));  // background: no action
    std::vector<int> expected(10, 0);
    // Index 4 is tile 5. The right click and the background click add nothing.
    expected[4] = 1;
    EXPECT_EQ(f.clicks, expected);
}

TEST(MetroPanel, QuitInsideAnActionEndsTheRunWithItsExitCode) {
    PanelFixture f;
    kit::MetroButton b;
    b.caption = "Falla";
    b.group = 6;
    b.paneColour = Qt::red;
    // The action throws instead of returning; the click must still hide the window and keep code
    // 1.
    b.action = [] { throw rt::QuitRequested{1}; };
    kit::MetroTile* failing = f.panel->addButton(std::move(b));
    ASSERT_TRUE(f.window->isVisible());
    QTest::mouseClick(failing, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(f.window->isVisible());
    ASSERT_TRUE(f.window->quitCode().has_value());
    EXPECT_EQ(*f.window->quitCode(), 1);
}

TEST(MetroPanel, PaintsTheStretchedBackgroundTheTitleAndTheStrip) {
    PanelFixture f;
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixel(0, 0, qRgb(255, 0, 0));
    quarters.setPixel(1, 0, qRgb(0, 255, 0));
    quarters.setPixel(0, 1, qRgb(0, 0, 255));
    quarters.setPixel(1, 1, qRgb(255, 255, 0));
    // The 2 by 2 picture is stretched over the panel, so each quarter shows near its own corner.
    // The lower probes stay 40 px above the bottom, clear of the strip.
    f.panel->setBackground(quarters);
    const QImage shot = f.panel->grab().toImage();
    const int w = shot.width(), h = shot.height();
    EXPECT_EQ(shot.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(w - 5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(5, h - 40), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(w - 5, h - 40), qRgb(255, 255, 0));

    // The title in the panel's text colour, from x = 250, within its line.
    int titlePixels = 0, leftOfTitle = 0;
    for (int y = 29; y < 95; ++y)
        for (int x = 0; x < w / 2; ++x)
            if (shot.pixel(x, y) == qRgb(0, 128, 0)) (x < 250 ? leftOfTitle : titlePixels)++;
    EXPECT_GT(titlePixels, 100);
    EXPECT_EQ(leftOfTitle, 0);

    // The strip along the bottom and its thumb at the left end.
    const kit::SlideStrip s = kit::slideStrip(w, h, 0, 812);
    // The thumb is painted lighter than the rest of the strip, which runs to the bottom-right
    // pixel.
    EXPECT_EQ(shot.pixel(s.thumb.left() + 2, h - 10), qRgb(148, 150, 230));
    EXPECT_EQ(shot.pixel(s.thumb.right() + 5, h - 10), qRgb(108, 110, 190));
    EXPECT_EQ(shot.pixel(w - 2, h - 1), qRgb(108, 110, 190));
}

// The tile's own drawing: pane colour, picture with its key colour or alpha,
// caption at its corner, body text at the middle right.
QImage drawTile(kit::MetroButton button, QSize size) {
    PanelFixture f;
    // Group 7 keeps the extra tile apart from the ten fixture tiles. Each call builds a fresh
    // fixture.
    button.group = 7;
    kit::MetroTile* tile = f.panel->addButton(std::move(button));
    // The tile is resized to the size under test, and grab renders only the tile.
    tile->resize(size);
    return tile->grab().toImage();
}

// Bounding box of the pixels of one colour.
QRect pixelsOf(const QImage& image, QRgb colour) {
    // The box starts null and stays null when no pixel matches, which the key-colour check uses.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(MetroTile, APictureWithoutAlphaLeavesItsTopLeftColourTransparent) {
    QImage picture(20, 20, QImage::Format_RGB32);
    // The whole picture is the magenta key colour except a black square inside it.
    picture.fill(qRgb(255, 0, 255));
    QPainter(&picture).fillRect(5, 5, 10, 10, Qt::black);
    kit::MetroButton b;
    b.paneColour = QColor(0, 113, 188);
    b.picture = picture;
    const QImage shot = drawTile(b, {110, 110});
    EXPECT_EQ(pixelsOf(shot, qRgb(255, 0, 255)), QRect());  // the key colour never shows
    // The picture sits 8 px from the left and bottom edges: x 8 + 5 = 13 and y 110 - 8 - 20 + 5 =
    // 87.
    EXPECT_EQ(pixelsOf(shot, qRgb(0, 0, 0)), QRect(8 + 5, 110 - 8 - 20 + 5, 10, 10));  // bottom left, 8 px in
    // This point is inside the picture but on the key colour, so the pane shows through.
    EXPECT_EQ(shot.pixel(9, 83), qRgb(0, 113, 188));
}

TEST(MetroTile, APictureWithAlphaIsBlendedOverThePane) {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 128));
    // An opaque green corner shows that no colour is keyed away when the picture has alpha.
    picture.setPixel(0, 0, qRgba(0, 255, 0, 255));  // opaque: no key colour with alpha
    kit::MetroButton b;
    b.paneColour = QColor(0, 0, 255);
    b.picture = picture;
    const QImage shot = drawTile(b, {110, 110});
    EXPECT_EQ(shot.pixel(8, 110 - 8 - 16), qRgb(0, 255, 0));
    // Red at half alpha over blue gives about 128 red and 127 blue.
    const QRgb blended = shot.pixel(16, 95);
    EXPECT_NEAR(qRed(blended), 128, 2);
    EXPECT_EQ(qGreen(blended), 0);
    EXPECT_NEAR(qBlue(blended), 127, 2);
}

TEST(MetroTile, CaptionAtItsCornerAndBodyTextRightAlignedAndCentred) {
    const QRgb white = qRgb(255, 255, 255);
    kit::MetroButton b;
    b.paneColour = QColor(237, 28, 36);
    b.caption = "Agregar";
    b.body = "Compras; de Excel";
    b.captionAt = kit::Corner::TopRight;
    const QImage shot = drawTile(b, {228, 110});
    // The caption is looked for in the top 30 rows; its right edge must lie within 3 px of the 8
    // px margin.
    const QRect caption = pixelsOf(shot.copy(0, 0, 228, 30), white);
    EXPECT_LE(caption.right(), 228 - 8);
    EXPECT_GE(caption.right(), 228 - 8 - 3);
    EXPECT_GE(caption.top(), 8);
    EXPECT_GT(caption.left(), 100);  // drawn towards the right corner
    // The body is searched from row 36 down, then shifted back into tile coordinates.
    const QRect body = pixelsOf(shot.copy(0, 36, 228, 74), white).translated(0, 36);
    EXPECT_LE(body.right(), 228 - 8);
    EXPECT_GE(body.right(), 228 - 8 - 3);
    EXPECT_GT(body.height(), 24);  // two lines
    // The body is centred near half the tile's 110 px height.
    EXPECT_NEAR(body.center().y(), 55, 6);

    b.caption = "Empresa";
    b.body.clear();
    b.captionAt = kit::Corner::BottomRight;
    const QImage bottom = drawTile(b, {228, 110});
    const QRect low = pixelsOf(bottom, white);
    // With the caption at the bottom-right corner, its lowest pixel respects the same 8 px margin.
    EXPECT_LE(low.bottom(), 110 - 8);
    EXPECT_GT(low.top(), 60);
    EXPECT_GE(low.right(), 228 - 8 - 3);
}

}  // namespace
