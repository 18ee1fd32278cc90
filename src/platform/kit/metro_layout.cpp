/*
 * Pure geometry for the tile panel. layOutMetroTiles places the tiles group by group at positions
 * that do not depend on the offset, then shifts them. The other functions keep offsets within
 * -range..0, turn wheel and thumb movement into offsets, and reorder tiles after a drop.
 */
#include "platform/kit/metro_layout.h"

#include <algorithm>

namespace kit {

// For a 1080-pixel screen: 1080/140 is 7, minus 1 gives 6 cells. A screen under 280 pixels gives 0
// or less, which the layout raises to 1.
int metroCellsPerColumn(int screenHeight) { return screenHeight / 140 - 1; }

MetroLayout layOutMetroTiles(const std::vector<MetroTileSpec>& tiles, int cellsPerColumn, int fullScreenWidth,
                             int offset, const MetroGeometry& geometry) {
    MetroLayout layout;
    layout.tiles.resize(tiles.size());
    const int rowsPerColumn = std::max(1, cellsPerColumn);
    const int step = geometry.cellStep();
    const int wideWidth = 2 * geometry.buttonSize + geometry.cellGap;

    int lastGroup = 0;
    for (const auto& t : tiles) lastGroup = std::max(lastGroup, t.group);

    // Indexes of each group's tiles, in their order: one pass over the tiles.
    std::vector<std::vector<int>> members(static_cast<size_t>(std::max(lastGroup, 0)) + 1);
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].group >= 1) members[static_cast<size_t>(tiles[i].group)].push_back(static_cast<int>(i));

    int groupLeft = geometry.margin;  // without the offset
    int lastGroupLeft = groupLeft;
    int lastRight = groupLeft;
    for (int g = 1; g <= lastGroup; ++g) {
        const auto& group = members[static_cast<size_t>(g)];
        int cells = 0;
        for (int i : group) cells += tiles[static_cast<size_t>(i)].wide ? 2 : 1;
        // The column count is the number of cells divided by the rows, rounded up: 7 cells in 3
        // rows gives 3 columns.
        const int columns = (cells + rowsPerColumn - 1) / rowsPerColumn;

        int right = groupLeft;
        int row = 0, column = 0;
        for (int i : group) {
            const bool wide = tiles[static_cast<size_t>(i)].wide;
            // The row breaks only when the tile would start past the column count, and a wide tile
            // needs one place more. With 2 columns, narrow tiles stand at columns 0, 1 and 2, so a
            // row holds one cell more than the count.
            if (column + (wide ? 1 : 0) > columns) {
                ++row;
                column = 0;
            }
            QRect rect(groupLeft + column * step, geometry.top + row * step, wide ? wideWidth : geometry.buttonSize,
                       geometry.buttonSize);
            right = std::max(right, rect.x() + rect.width());
            layout.tiles[static_cast<size_t>(i)] = rect.translated(offset, 0);
            column += wide ? 2 : 1;
        }
        lastGroupLeft = groupLeft;
        lastRight = right;
        // A group number with no tiles leaves right at groupLeft, so it adds only one groupGap.
        groupLeft = right + geometry.groupGap;
    }

    // The range is the larger of two slides: bringing the last group's left edge back to the
    // margin, and bringing the last right edge plus a group gap within the full screen width. It
    // is never negative. With a single group, the first term is 0.
    layout.slidingRange =
        std::max({0, lastGroupLeft - geometry.margin, lastRight + geometry.groupGap - fullScreenWidth});
    return layout;
}

int clampSlide(int offset, int slidingRange) { return std::clamp(offset, -std::max(0, slidingRange), 0); }

int slideByWheel(int offset, int wheelDelta, int slidingRange) {
    // Integer division: a delta of 120 slides 40 pixels, and a delta of 2 slides nothing.
    return clampSlide(offset + wheelDelta / 3, slidingRange);
}

namespace {

int thumbWidth(int panelWidth, int slidingRange) {
    // The visible part of the whole band of tiles, at least a grip's width.
    const long long visible = static_cast<long long>(panelWidth) * panelWidth / (panelWidth + slidingRange);
    return std::clamp(static_cast<int>(visible), std::min(40, panelWidth), panelWidth);
}

}  // namespace

SlideStrip slideStrip(int panelWidth, int panelHeight, int offset, int slidingRange) {
    SlideStrip s;
    s.strip = QRect(0, panelHeight - kStripHeight, panelWidth, kStripHeight);
    if (slidingRange <= 0 || panelWidth <= 0) return s;
    const int width = thumbWidth(panelWidth, slidingRange);
    const int free = panelWidth - width;
    // At offset 0 the thumb stands at x 0, and at -range it stands at x = free; in between it
    // moves in proportion.
    const int x = static_cast<int>(static_cast<long long>(free) * -clampSlide(offset, slidingRange) / slidingRange);
    s.thumb = QRect(x, s.strip.y(), width, kStripHeight);
    return s;
}

int slideByThumb(int offsetAtPress, int dx, int panelWidth, int slidingRange) {
    if (slidingRange <= 0 || panelWidth <= 0) return clampSlide(offsetAtPress, slidingRange);
    const int free = panelWidth - thumbWidth(panelWidth, slidingRange);
    if (free <= 0) return clampSlide(offsetAtPress, slidingRange);
    // With a range of 1000 and a free length of 500, dragging 100 pixels right moves the offset by
    // 200 towards -range.
    const long long moved = static_cast<long long>(dx) * slidingRange / free;
    return clampSlide(offsetAtPress - static_cast<int>(moved), slidingRange);
}

void dropTileOnto(std::vector<int>& order, std::vector<MetroTileSpec>& tiles, int dragged, int target) {
    if (dragged == target) return;
    auto from = std::find(order.begin(), order.end(), dragged);
    // When either tile is not in the order, nothing changes.
    if (from == order.end() || std::find(order.begin(), order.end(), target) == order.end()) return;
    order.erase(from);
    // The target is looked up again after the erase, so the dragged tile lands just before it
    // whether it came from before or after.
    order.insert(std::find(order.begin(), order.end(), target), dragged);
    tiles[static_cast<size_t>(dragged)].group = tiles[static_cast<size_t>(target)].group;
}

}  // namespace kit
