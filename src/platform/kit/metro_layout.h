#pragma once
// The tile panel's layout rule, as pure functions: where each tile stands for
// a given slide offset, how far the tiles can slide, and the strip's thumb.
#include <vector>

#include <QRect>

namespace kit {

struct MetroTileSpec {
    bool wide = false;  // two cells and the gap between them
    int group = 1;      // groups stand left to right by number, from 1
};

struct MetroGeometry {
    int margin = 100;     // left edge of the first group before sliding
    int top = 250;        // top of the first row of tiles
    int buttonSize = 110; // side of one cell
    int cellGap = 8;      // between two cells
    int groupGap = 32;    // between two groups, and for a group number without tiles
    int cellStep() const { return buttonSize + cellGap; }
};

struct MetroLayout {
    std::vector<QRect> tiles;  // in the order of the specs
    int slidingRange = 0;      // the offset runs from -slidingRange to 0
};

// Cells one column of a group holds, fixed when the panel is created: the
// whole part of (screen height / 140), minus 1; never below 1 for the rule.
int metroCellsPerColumn(int screenHeight);

// The tiles placed group by group, row by row (a row may hold one cell more
// than the group's column count), shifted sideways by `offset`. The sliding
// range does not depend on the offset.
MetroLayout layOutMetroTiles(const std::vector<MetroTileSpec>& tiles, int cellsPerColumn, int fullScreenWidth,
                             int offset, const MetroGeometry& geometry = {});

// The offset kept between -range and 0.
int clampSlide(int offset, int slidingRange);

// A wheel turn slides by a third of its delta (40 px a notch of 120); turning
// away from the user (positive delta) slides back towards 0.
int slideByWheel(int offset, int wheelDelta, int slidingRange);

// The strip along the panel's bottom and its thumb.
struct SlideStrip {
    QRect strip;
    QRect thumb;
};
inline constexpr int kStripHeight = 20;
SlideStrip slideStrip(int panelWidth, int panelHeight, int offset, int slidingRange);

// Dragging the thumb by dx pixels moves the tiles the opposite way, scaled
// from the strip's free length to the sliding range.
int slideByThumb(int offsetAtPress, int dx, int panelWidth, int slidingRange);

// A tile dropped onto another takes its place in the order (the other tile
// and those after it move one on) and its group. `order` holds the indexes
// into `tiles` in their order and is changed in place.
void dropTileOnto(std::vector<int>& order, std::vector<MetroTileSpec>& tiles, int dragged, int target);

}  // namespace kit
