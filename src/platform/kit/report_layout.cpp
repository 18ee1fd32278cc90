/*
 * Chooses the page orientation and the page bands of a printed grid from its column widths. Bands
 * are filled greedily from left to right, and a new band starts only after the current one holds
 * at least one column.
 */
#include "platform/kit/report_layout.h"

#include <numeric>

namespace kit {

bool reportNeedsLandscape(const std::vector<double>& columnWidths, double portraitWidth) {
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0.0) > portraitWidth;
}

std::vector<ReportBand> reportBands(const std::vector<double>& columnWidths, double pageWidth) {
    std::vector<ReportBand> bands;
    double used = 0;
    for (int column = 0; column < static_cast<int>(columnWidths.size()); ++column) {
        const double width = columnWidths[static_cast<std::size_t>(column)];
        // Example: widths 40, 50, 30 on a page 80 wide give bands {0,1} and {1,2}, since 40+50
        // overflows but 50+30 exactly fits. No widths give no bands.
        if (bands.empty() || (bands.back().columnCount > 0 && used + width > pageWidth)) {
            bands.push_back({column, 0});
            used = 0;
        }
        ++bands.back().columnCount;
        used += width;
    }
    return bands;
}

}  // namespace kit
