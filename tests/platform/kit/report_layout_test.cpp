/*
 * Checks kit::reportBands, which splits column widths into bands of consecutive columns that fit a
 * page width, and kit::reportNeedsLandscape, which chooses the orientation from the total width.
 * Each BandCase gives the widths, the page width and the expected (first column, count) pairs in
 * order.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/kit/report_layout.h"

namespace {

struct BandCase {
    std::vector<double> widths;
    double page;
    std::vector<std::pair<int, int>> bands;  // first column, count
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.widths.size() << " columns on a page of " << c.page << ", " << c.bands.size() << " bands";
}

class ReportBands : public testing::TestWithParam<BandCase> {};

TEST_P(ReportBands, ColumnsGoOnInFurtherPagesInGridOrder) {
    const BandCase& c = GetParam();
    std::vector<std::pair<int, int>> got;
    for (const kit::ReportBand& band : kit::reportBands(c.widths, c.page))
        got.emplace_back(band.firstColumn, band.columnCount);
    EXPECT_EQ(got, c.bands);
}

// In the third case 40 and 30 make exactly 70, so they share a band. 30 plus 50 would make 80, so
// those two columns go into separate bands. A column wider than the page still gets a band of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Widths, ReportBands,
    testing::Values(BandCase{{10, 20, 30}, 100, {{0, 3}}},             // all fit
                    BandCase{{10, 20, 30}, 60, {{0, 3}}},              // exactly
                    BandCase{{40, 30, 30, 50}, 70, {{0, 2}, {2, 1}, {3, 1}}},
                    BandCase{{10, 200, 10}, 100, {{0, 1}, {1, 1}, {2, 1}}},  // a column wider than the page alone
                    BandCase{{}, 100, {}}),
    [](const testing::TestParamInfo<BandCase>& info) {
        return std::to_string(info.param.widths.size()) + "_columns_page_" +
               std::to_string(static_cast<int>(info.param.page)) + "_" + std::to_string(info.param.bands.size()) +
               "_bands";
    });

// 100 plus 200 equals 300 exactly and stays portrait. One unit more turns the page. No columns at
// all stay portrait.
TEST(ReportOrientation, TurnsToLandscapeOnlyWhenTheColumnsAreWiderThanAPortraitPage) {
    EXPECT_FALSE(kit::reportNeedsLandscape({100, 200}, 300));
    EXPECT_TRUE(kit::reportNeedsLandscape({100, 201}, 300));
    EXPECT_FALSE(kit::reportNeedsLandscape({}, 300));
}

}  // namespace
