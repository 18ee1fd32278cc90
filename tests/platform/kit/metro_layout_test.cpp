#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/kit/metro_layout.h"

namespace {

using kit::MetroTileSpec;

// The program's ten tiles: wide or square, and their groups.
const std::vector<MetroTileSpec> kTiles = {
    {true, 1}, {false, 1}, {false, 1}, {true, 2}, {true, 2}, {true, 2}, {true, 4}, {true, 4}, {true, 4}, {true, 5},
};

struct LayoutCase {
    const char* name;
    int screenHeight;
    int fullScreenWidth;
    int cellsPerColumn;
    std::vector<QRect> tiles;
    int slidingRange;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

QRect wide(int x, int y) { return {x, y, 228, 110}; }
QRect square(int x, int y) { return {x, y, 110, 110}; }

const LayoutCase kCases[] = {
    {"screen768", 768, 1366, 4,
     {wide(100, 250), square(100, 368), square(218, 368), wide(360, 250), wide(360, 368), wide(360, 486),
      wide(652, 250), wide(652, 368), wide(652, 486), wide(912, 250)},
     812},
    {"screen1080", 1080, 1920, 6,
     {wide(100, 250), square(100, 368), square(218, 368), wide(360, 250), wide(360, 368), wide(360, 486),
      wide(652, 250), wide(652, 368), wide(652, 486), wide(912, 250)},
     812},
    // Three cells a column: group 1 holds tiles 1 and 2 in its first row and
    // tile 3 alone in the second, so every later group starts further right.
    {"screen600", 600, 800, 3,
     {wide(100, 250), square(336, 250), square(100, 368), wide(478, 250), wide(478, 368), wide(478, 486),
      wide(770, 250), wide(770, 368), wide(770, 486), wide(1030, 250)},
     930},
};

class MetroLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(MetroLayoutTable, PlacesEveryTileAndGivesTheSlidingRange) {
    const LayoutCase& c = GetParam();
    const int cells = kit::metroCellsPerColumn(c.screenHeight);
    EXPECT_EQ(cells, c.cellsPerColumn);
    const kit::MetroLayout layout = kit::layOutMetroTiles(kTiles, cells, c.fullScreenWidth, 0);
    ASSERT_EQ(layout.tiles.size(), c.tiles.size());
    for (size_t i = 0; i < c.tiles.size(); ++i) EXPECT_EQ(layout.tiles[i], c.tiles[i]) << "tile " << i + 1;
    EXPECT_EQ(layout.slidingRange, c.slidingRange);
}

INSTANTIATE_TEST_SUITE_P(Screens, MetroLayoutTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(MetroLayout, TheOffsetShiftsEveryTileSidewaysAndNotTheRange) {
    const auto still = kit::layOutMetroTiles(kTiles, 4, 1366, 0);
    const auto slid = kit::layOutMetroTiles(kTiles, 4, 1366, -812);
    EXPECT_EQ(slid.slidingRange, 812);
    for (size_t i = 0; i < kTiles.size(); ++i) EXPECT_EQ(slid.tiles[i], still.tiles[i].translated(-812, 0));
    EXPECT_EQ(slid.tiles[9].x(), 100);  // the guide's group where the first one stood
}

TEST(MetroLayout, TheRangeIsTheWiderOfLastGroupAndRightEdgeAndNeverNegative) {
    // One group: nothing to slide on a wide screen.
    EXPECT_EQ(kit::layOutMetroTiles({{true, 1}}, 4, 1366, 0).slidingRange, 0);
    // One group wider than a narrow screen: right edge 100 + 3 x 118 + 110 = 564,
    // plus 32 minus 400.
    const std::vector<MetroTileSpec> row = {{false, 1}, {false, 1}, {false, 1}, {false, 1}};
    EXPECT_EQ(kit::layOutMetroTiles(row, 1, 400, 0).slidingRange, 564 + 32 - 400);
    // Empty groups before the first tile still add their gap.
    const auto late = kit::layOutMetroTiles({{false, 3}}, 4, 1366, 0);
    EXPECT_EQ(late.tiles[0].x(), 100 + 32 + 32);
    EXPECT_EQ(late.slidingRange, 64);
}

TEST(MetroLayout, ARowHoldsOneCellMoreThanTheColumnCount) {
    // Five squares in a group of two cells a column: three columns, rows of four then one.
    const std::vector<MetroTileSpec> squares(5, MetroTileSpec{false, 1});
    const auto layout = kit::layOutMetroTiles(squares, 2, 1366, 0);
    EXPECT_EQ(layout.tiles[3], square(100 + 3 * 118, 250));
    EXPECT_EQ(layout.tiles[4], square(100, 368));
}

TEST(MetroLayout, SmallScreensKeepOneCellAColumn) {
    EXPECT_EQ(kit::metroCellsPerColumn(200), 0);
    const auto layout = kit::layOutMetroTiles(kTiles, 0, 1366, 0);  // no division by zero
    EXPECT_EQ(layout.tiles[0], wide(100, 250));
}

struct WheelCase {
    int offset, delta, range, expected;
};

TEST(MetroSlide, AWheelTurnSlidesAThirdOfItsDeltaWithinTheRange) {
    const WheelCase cases[] = {
        {0, -120, 812, -40},    // a notch towards the user slides left
        {-40, 120, 812, 0},     // away from the user slides back
        {0, 120, 812, 0},       // already at 0: nothing moves
        {-800, -120, 812, -812},  // cut at the limit
        {-812, -120, 812, -812},
        {0, -60, 812, -20},     // half a notch of a fine wheel
        {0, -120, 0, 0},        // nothing to slide
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::slideByWheel(c.offset, c.delta, c.range), c.expected)
            << c.offset << " " << c.delta << " " << c.range;
}

TEST(MetroSlide, ThirtyNotchesStopAtTheRangeAndTurningBackStopsAtZero) {
    int offset = 0;
    for (int i = 0; i < 30; ++i) offset = kit::slideByWheel(offset, -120, 812);
    EXPECT_EQ(offset, -812);
    for (int i = 0; i < 30; ++i) offset = kit::slideByWheel(offset, 120, 812);
    EXPECT_EQ(offset, 0);
}

TEST(MetroSlide, TheThumbShowsTheOffsetAndDraggingItMovesTheTilesTheOtherWay) {
    const auto atStart = kit::slideStrip(1366, 745, 0, 812);
    EXPECT_EQ(atStart.strip, QRect(0, 725, 1366, 20));
    EXPECT_EQ(atStart.thumb.x(), 0);
    EXPECT_EQ(atStart.thumb.height(), 20);
    EXPECT_GT(atStart.thumb.width(), 0);
    EXPECT_LT(atStart.thumb.width(), 1366);
    const auto atEnd = kit::slideStrip(1366, 745, -812, 812);
    EXPECT_EQ(atEnd.thumb.right(), 1365);  // at the strip's right end

    const int free = 1366 - atStart.thumb.width();
    EXPECT_EQ(kit::slideByThumb(0, free, 1366, 812), -812);   // thumb dragged to the right end
    EXPECT_EQ(kit::slideByThumb(-812, -free, 1366, 812), 0);  // and back
    EXPECT_EQ(kit::slideByThumb(0, -50, 1366, 812), 0);       // cut at 0
    const int half = kit::slideByThumb(0, free / 2, 1366, 812);
    EXPECT_NEAR(half, -406, 1);
    EXPECT_TRUE(kit::slideStrip(1366, 745, 0, 0).thumb.isNull());
}

TEST(MetroDrag, ADroppedTileTakesTheOtherTilesPlaceAndGroup) {
    struct Case {
        int dragged, target;
        std::vector<int> order;
        int group;
    };
    const Case cases[] = {
        {9, 0, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 1},  // the guide onto "Empresa"
        {0, 4, {1, 2, 3, 0, 4, 5, 6, 7, 8, 9}, 2},  // "Empresa" onto the purchase import
        {2, 1, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9}, 1},  // within a group
        {5, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2},  // onto itself: nothing
    };
    for (const auto& c : cases) {
        std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::vector<MetroTileSpec> tiles = kTiles;
        kit::dropTileOnto(order, tiles, c.dragged, c.target);
        EXPECT_EQ(order, c.order) << c.dragged << " onto " << c.target;
        EXPECT_EQ(tiles[static_cast<size_t>(c.dragged)].group, c.group);
        EXPECT_EQ(tiles[static_cast<size_t>(c.dragged)].wide, kTiles[static_cast<size_t>(c.dragged)].wide);
    }
}

}  // namespace
