// Every kind of cell value, read from the same workbook saved by LibreOffice
// as .xlsx and as .xls.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/excel/application.h"
#include "excel_fixtures.h"
#include "platform/win/cp437.h"

namespace {

using excel::Kind;

struct Expected {
    int row;
    Kind kind;
    double number;        // Number, Date/DateTime serial from 30/12/1899
    const char* text;     // Text/Error (UTF-8), Date as dd/mm/yyyy
    bool logical;
    double dayFraction;
};

const Expected kKinds[] = {
    {2, Kind::Date, 42434, "05/03/2016", false, 0},
    {3, Kind::DateTime, 42434.75, "05/03/2016", false, 0.75},
    {4, Kind::Number, 12.5, "", false, 0},
    {5, Kind::Number, 1500.25, "", false, 0},  // currency format
    {6, Kind::Text, 0, "Año útil", false, 0},
    {7, Kind::Logical, 0, "", true, 0},
    {8, Kind::Logical, 0, "", false, 0},
    {9, Kind::Error, 0, "#DIV/0!", false, 0},
    {10, Kind::Error, 0, "#N/A", false, 0},
    {11, Kind::Text, 0, "abcd", false, 0},  // cached result of a text formula
    {12, Kind::Number, 25, "", false, 0},   // cached result of a number formula
    {13, Kind::Text, 0, "plain bold and italic", false, 0},  // rich text runs
    {14, Kind::Text, 0, "", false, 0},      // a formula giving the empty text is not empty
    {15, Kind::Text, 0, "   ", false, 0},
};

class ReadCells : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        app_ = excel::Application::create();
        book_ = &app_->open(excel_tests::fixture(std::string("kinds.") + GetParam()));
        sheet_ = &book_->worksheet(2);
    }
    std::unique_ptr<excel::Application> app_;
    excel::Workbook* book_ = nullptr;
    excel::Worksheet* sheet_ = nullptr;
};

TEST_P(ReadCells, EachKindOfValue) {
    ASSERT_EQ(sheet_->name(), "Kinds");
    for (const Expected& e : kKinds) {
        SCOPED_TRACE("row " + std::to_string(e.row));
        const excel::CellValue label = sheet_->cell(e.row, 1);
        ASSERT_EQ(label.kind, Kind::Text);
        const excel::CellValue v = sheet_->cell(e.row, 2);
        if (e.row == 11 && std::string(GetParam()) == "xls") {
            // LibreOffice's .xls keeps no text result for formulas (a real
            // spreadsheet writes it in a STRING record): the file says 0.
            EXPECT_EQ(v.kind, Kind::Number);
            EXPECT_EQ(v.number, 0);
            continue;
        }
        ASSERT_EQ(v.kind, e.kind) << label.text;
        switch (e.kind) {
            case Kind::Number:
                EXPECT_DOUBLE_EQ(v.number, e.number);
                break;
            case Kind::Date:
            case Kind::DateTime:
                EXPECT_EQ(v.date.toText(), e.text);
                EXPECT_NEAR(v.number, e.number, 1e-6);
                EXPECT_NEAR(v.dayFraction, e.dayFraction, 1e-6);
                break;
            case Kind::Text:
            case Kind::Error:
                EXPECT_EQ(v.text, win::utf8ToCp437(e.text));
                break;
            case Kind::Logical:
                EXPECT_EQ(v.logical, e.logical);
                break;
            case Kind::Empty:
                break;
        }
    }
}

TEST_P(ReadCells, EmptyCellsAndTheRowCount) {
    EXPECT_EQ(sheet_->usedRangeRowCount(), 16);
    EXPECT_EQ(sheet_->cell(16, 1).text, "FIN");
    EXPECT_EQ(sheet_->cell(16, 2).kind, Kind::Empty);  // a gap inside a row
    EXPECT_EQ(sheet_->cell(16, 3).number, -7);
    EXPECT_EQ(sheet_->cell(17, 1).kind, Kind::Empty);  // below the used range
    EXPECT_EQ(sheet_->cell(1, 40).kind, Kind::Empty);  // right of it
    EXPECT_EQ(sheet_->cell(1048576, 16384).kind, Kind::Empty);
}

TEST_P(ReadCells, UsedRangeStartingAtRowTwoCountsFromThere) {
    excel::Worksheet& fromRow2 = book_->worksheet(3);
    EXPECT_EQ(fromRow2.name(), "FromRow2");
    EXPECT_EQ(fromRow2.usedRangeRowCount(), 4);  // rows 2 to 5
    EXPECT_EQ(fromRow2.cell(1, 1).kind, Kind::Empty);
    EXPECT_EQ(fromRow2.cell(2, 1).text, "header");
    EXPECT_EQ(fromRow2.cell(5, 1).number, 3);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, ReadCells, ::testing::Values("xlsx", "xls"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
