// Values as .xlsx files save them in cells: formulas saved without their
// result, numbers beyond what a double holds, and dates written as ISO text.
// Each reads as a cell value, or the workbook is refused with an Error that
// says why; none stops on a value it cannot hold or overflows reading it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "excel_fixtures.h"
#include "hand_made_package.h"
#include "platform/excel/application.h"
#include "support/temp_dir.h"

namespace {

using excel::Kind;
using excel_tests::sheet;
using excel_tests::workbookParts;
using excel_tests::writeZip;

class SavedValues : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::unique_ptr<excel::Application> app = excel::Application::create();

    // The active sheet of a workbook holding `cell` ("<c ...>...</c>") at A2.
    excel::Worksheet& withCell(const std::string& cell) {
        writeZip(dir / "v.xlsx",
                 workbookParts(sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\">" + cell + "</row>")));
        return app->open((dir / "v.xlsx").string()).activeSheet();
    }
    // The message of the Error opening it throws; "" when none.
    std::string errorWith(const std::string& cell) {
        try {
            withCell(cell);
        } catch (const excel::Error& e) {
            return e.what();
        }
        return "";
    }
};

// openpyxl saves every formula as <f>...</f><v></v>: each such cell is
// empty, whatever its result would have been, and the values beside them
// read as saved.
TEST_F(SavedValues, FormulasSavedWithoutTheirValuesAreEmptyCells) {
    excel::Worksheet& s = app->open(excel_tests::fixture("formulas.xlsx")).activeSheet();
    ASSERT_EQ(s.name(), "Compras");
    EXPECT_EQ(s.usedRangeRowCount(), 4);
    for (int row : {2, 3}) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(s.cell(row, 1).kind, Kind::Text);
        EXPECT_EQ(s.cell(row, 1).text, row == 2 ? "01" : "02");
        EXPECT_EQ(s.cell(row, 2).kind, Kind::Number);
        EXPECT_EQ(s.cell(row, 2).number, row == 2 ? 100.5 : 7);
        for (int column = 3; column <= 6; ++column) EXPECT_EQ(s.cell(row, column).kind, Kind::Empty) << column;
    }
    EXPECT_EQ(s.cell(4, 3).kind, Kind::Empty);
}

struct Saved {
    const char* cell;
    Kind kind;
    double number;     // Number, Date, DateTime
    const char* text;  // Text, Error; Date, DateTime: the day as dd/mm/yyyy
};

const Saved kSaved[] = {
    // Nothing saved: empty, in every kind of cell but a text one.
    {"<c r=\"A2\"><f>B2</f><v></v></c>", Kind::Empty, 0, ""},
    {"<c r=\"A2\"><f>B2</f><v/></c>", Kind::Empty, 0, ""},
    {"<c r=\"A2\"><v> \n </v></c>", Kind::Empty, 0, ""},
    {"<c r=\"A2\" t=\"n\"><f>B2</f><v></v></c>", Kind::Empty, 0, ""},
    {"<c r=\"A2\" t=\"b\"><f>B2&gt;1</f><v></v></c>", Kind::Empty, 0, ""},
    {"<c r=\"A2\" t=\"s\"><v></v></c>", Kind::Empty, 0, ""},
    {"<c r=\"A2\" t=\"e\"><f>1/0</f><v></v></c>", Kind::Empty, 0, ""},
    {"<c r=\"A2\" t=\"d\"><v></v></c>", Kind::Empty, 0, ""},
    // A formula's empty text result is a text.
    {"<c r=\"A2\" t=\"str\"><f>\"\"</f><v></v></c>", Kind::Text, 0, ""},
    // Numbers beyond a double: the spreadsheet's own error; below its
    // smallest: zero.
    {"<c r=\"A2\"><v>1e400</v></c>", Kind::Error, 0, "#NUM!"},
    {"<c r=\"A2\"><v>-1.5E+309</v></c>", Kind::Error, 0, "#NUM!"},
    {"<c r=\"A2\"><v>1e99999999999999999999</v></c>", Kind::Error, 0, "#NUM!"},
    {"<c r=\"A2\" t=\"b\"><v>1e400</v></c>", Kind::Error, 0, "#NUM!"},
    {"<c r=\"A2\"><v>1e-400</v></c>", Kind::Number, 0, ""},
    {"<c r=\"A2\"><v>-0.0000001e-99999999999999999999</v></c>", Kind::Number, 0, ""},
    {"<c r=\"A2\"><v>1.7976931348623157e308</v></c>", Kind::Number, 1.7976931348623157e308, ""},
    // Dates as ISO text.
    {"<c r=\"A2\" t=\"d\"><v>2016-03-05</v></c>", Kind::Date, 42434, "05/03/2016"},
    {"<c r=\"A2\" t=\"d\"><v>2016-03-05T18:00:00</v></c>", Kind::DateTime, 42434.75, "05/03/2016"},
    {"<c r=\"A2\" t=\"d\"><v>2016-03-05T18:00</v></c>", Kind::DateTime, 42434.75, "05/03/2016"},
    {"<c r=\"A2\" t=\"d\"><v>2016-03-05T06:00:00.000Z</v></c>", Kind::DateTime, 42434.25, "05/03/2016"},
    {"<c r=\"A2\" t=\"d\"><v>2016-03-05T00:00:00</v></c>", Kind::Date, 42434, "05/03/2016"},
    {"<c r=\"A2\" t=\"d\"><v>2016-03-05T24:00:00</v></c>", Kind::Date, 42435, "06/03/2016"},
    {"<c r=\"A2\" t=\"d\"><v>2016-3-5T23:59:59.5</v></c>", Kind::DateTime, 42434 + 86399.5 / 86400, "05/03/2016"},
    {"<c r=\"A2\" t=\"d\"><v> 2016-03-05T18:00:00-05:00 </v></c>", Kind::DateTime, 42434.75, "05/03/2016"},
};

TEST_F(SavedValues, EachSavedValueReadsAsACellValue) {
    // A number of 313 digits, written out without an exponent.
    const std::string longNumber = "<c r=\"A2\"><v>1" + std::string(312, '0') + "</v></c>";
    std::vector<Saved> cases(std::begin(kSaved), std::end(kSaved));
    cases.push_back({longNumber.c_str(), Kind::Error, 0, "#NUM!"});
    for (const Saved& c : cases) {
        SCOPED_TRACE(c.cell);
        const excel::CellValue v = withCell(c.cell).cell(2, 1);
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == Kind::Number || c.kind == Kind::Date || c.kind == Kind::DateTime) {
            EXPECT_DOUBLE_EQ(v.number, c.number);
        }
        if (c.kind == Kind::Number && c.number == 0) {
            EXPECT_EQ(v.number, 0.0);
        }
        if (c.kind == Kind::Text || c.kind == Kind::Error) {
            EXPECT_EQ(v.text, c.text);
        }
        if (c.kind == Kind::Date || c.kind == Kind::DateTime) {
            EXPECT_EQ(v.date.toText(), c.text);
        }
    }
}

// A cell of a formula saved without its value still belongs to the sheet:
// the used range reaches it when the file declares none.
TEST_F(SavedValues, AFormulaWithoutItsValueStillCountsInTheUsedRange) {
    writeZip(dir / "r.xlsx", workbookParts(sheet("<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"
                                                 "<row r=\"5\"><c r=\"C5\"><f>A2</f><v></v></c></row>")));
    excel::Worksheet& s = app->open((dir / "r.xlsx").string()).activeSheet();
    EXPECT_EQ(s.usedRangeRowCount(), 4);
    EXPECT_EQ(s.cell(5, 3).kind, Kind::Empty);
}

// Dates whose fields lie outside their ranges, or are no plain digits, are
// malformed: hours and minutes that would overflow the time of day, negative
// fields, days that are not in the calendar.
TEST_F(SavedValues, DateFieldsOutOfRangeAreMalformed) {
    const char* const dates[] = {
        "2016-03-05T999999:0:0",
        "2016-03-05T10:-5:0",
        "2016-03-05T10:99999999999:0",
        "2016-03-05T25:00:00",
        "2016-03-05T10:60:00",
        "2016-03-05T10:00:60",
        "2016-03-05T10:00:-1",
        "2016-03-05T10:00:1e400",
        "2016-03-05T10:00:nan",
        "2016-03-05T24:00:01",
        "2016-03-05T24:30",
        "2016-03-05T",
        "2016-13-01",
        "2016-02-30",
        "0-01-01",
        "99999-01-01",
        "-2016-03-05",
        "2016-03--5",
        "+2016-03-05",
        "2016-03-05T1:2:3:4",
        "2016-003-05",
        "2016-03-05x",
        "2016-03-05T10:00+99:00",
        "2016-03-05T10:00Zz",
    };
    for (const char* date : dates) {
        SCOPED_TRACE(date);
        const std::string error = errorWith("<c r=\"A2\" t=\"d\"><v>" + std::string(date) + "</v></c>");
        EXPECT_NE(error.find("malformed date"), std::string::npos) << error;
    }
}

}  // namespace
