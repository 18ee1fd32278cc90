#include <gtest/gtest.h>

#include "platform/kit/report_layout.h"

namespace {

struct BandCase {
    std::vector<double> widths;
    double page;
    std::vector<std::pair<int, int>> bands;  // first column, count
};

class ReportBands : public testing::TestWithParam<BandCase> {};

TEST_P(ReportBands, ColumnsGoOnInFurtherPagesInGridOrder) {
    const BandCase& c = GetParam();
    std::vector<std::pair<int, int>> got;
    for (const kit::ReportBand& band : kit::reportBands(c.widths, c.page))
        got.emplace_back(band.firstColumn, band.columnCount);
    EXPECT_EQ(got, c.bands);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, ReportBands,
    testing::Values(BandCase{{10, 20, 30}, 100, {{0, 3}}},             // all fit
                    BandCase{{10, 20, 30}, 60, {{0, 3}}},              // exactly
                    BandCase{{40, 30, 30, 50}, 70, {{0, 2}, {2, 1}, {3, 1}}},
                    BandCase{{10, 200, 10}, 100, {{0, 1}, {1, 1}, {2, 1}}},  // a column wider than the page alone
                    BandCase{{}, 100, {}}));

TEST(ReportOrientation, TurnsToLandscapeOnlyWhenTheColumnsAreWiderThanAPortraitPage) {
    EXPECT_FALSE(kit::reportNeedsLandscape({100, 200}, 300));
    EXPECT_TRUE(kit::reportNeedsLandscape({100, 201}, 300));
    EXPECT_FALSE(kit::reportNeedsLandscape({}, 300));
}

}  // namespace
