#pragma once
// How a grid's printout lays its columns on the page. Columns keep the grid's
// order; when together they are wider than a portrait page the page turns to
// landscape, and when they are wider still they go on in further pages
// (bands): each page holds the columns that fit beside each other, a column
// wider than a page alone standing on its own page, clipped.
#include <vector>

namespace kit {

struct ReportBand {
    int firstColumn = 0;
    int columnCount = 0;
};

// Whether columns of these widths (each with its gap) need a landscape page.
bool reportNeedsLandscape(const std::vector<double>& columnWidths, double portraitWidth);

// The bands of columns, left to right, for a page of the given width.
std::vector<ReportBand> reportBands(const std::vector<double>& columnWidths, double pageWidth);

}  // namespace kit
