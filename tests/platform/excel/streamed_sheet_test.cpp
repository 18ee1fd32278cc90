// .xlsx sheets are read from their part as the cells are asked for: every
// order of reads gives the cells the file holds, and the used range is the
// one the whole sheet gives, whatever the file declares.
#include <gtest/gtest.h>

#include <string>

#include "hand_made_package.h"
#include "platform/excel/application.h"
#include "support/temp_dir.h"

namespace {

using excel::Kind;
using excel_tests::sheet;
using excel_tests::workbookParts;
using excel_tests::writeZip;

// A sheet of `rows` rows from row 2: A a text, B a number, C a shared
// string; many times the size of the pieces the reader inflates at a time.
std::string bigSheet(int rows) {
    std::string xml;
    for (int r = 2; r < rows + 2; ++r) {
        const std::string n = std::to_string(r);
        xml += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>row " + n + " &amp; more</t></is></c>" +
               "<c r=\"B" + n + "\"><v>" + n + ".25</v></c><c r=\"C" + n + "\" t=\"s\"><v>" +
               std::to_string(r % 2) + "</v></c></row>";
    }
    return xml;
}

class StreamedSheet : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    std::unique_ptr<excel::Application> app = excel::Application::create();

    excel::Worksheet& open(const std::string& rows, const std::string& shared = "") {
        writeZip(dir / "s.xlsx", workbookParts(sheet(rows), shared));
        return app->open((dir / "s.xlsx").string()).activeSheet();
    }
};

void expectRow(const excel::Worksheet& s, int r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const excel::CellValue a = s.cell(r, 1);
    ASSERT_EQ(a.kind, Kind::Text);
    EXPECT_EQ(a.text, "row " + std::to_string(r) + " & more");
    EXPECT_EQ(s.cell(r, 2).number, r + 0.25);
    EXPECT_EQ(s.cell(r, 3).text, r % 2 ? "odd" : "even");
    EXPECT_EQ(s.cell(r, 4).kind, Kind::Empty);
}

TEST_F(StreamedSheet, ForwardBackwardAndFarReads) {
    constexpr int kRows = 20000;  // about 2 MB of XML
    excel::Worksheet& s = open(bigSheet(kRows), "<sst><si><t>even</t></si><si><t>odd</t></si></sst>");
    EXPECT_EQ(s.usedRangeRowCount(), kRows);
    for (int r = 2; r < kRows + 2; ++r) {
        expectRow(s, r);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(s.cell(kRows + 2, 1).kind, Kind::Empty);  // past the last row
    expectRow(s, 2);                                    // back to the start
    expectRow(s, kRows / 2);                            // a jump forward
    expectRow(s, 17);                                   // and back again
    EXPECT_EQ(s.cell(1, 1).kind, Kind::Empty);
    expectRow(s, kRows + 1);
    // Columns read out of order within a row.
    EXPECT_EQ(s.cell(kRows / 3, 3).text, (kRows / 3) % 2 ? "odd" : "even");
    EXPECT_EQ(s.cell(kRows / 3, 1).text, "row " + std::to_string(kRows / 3) + " & more");
}

struct RangeCase {
    const char* what;
    std::string xml;  // the part between <worksheet> and the sheet data, and the rows
    int rows;         // UsedRange.Rows.Count
};

// The rules of the used range, for the streamed reader and for the sheet
// kept whole (cells out of order) alike.
TEST_F(StreamedSheet, UsedRangeByTheWholeSheet) {
    const std::string cells = "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row><row r=\"6\"><c r=\"B6\"><v>2</v></c></row>";
    const std::string swapped = "<row r=\"6\"><c r=\"B6\"><v>2</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>";
    const RangeCase cases[] = {
        {"no dimension: rows 2 to 6", cells, 5},
        {"dimension holding every cell counts", "<dimension ref=\"A1:C9\"/>" + cells, 9},
        {"dimension ending short is wrong", "<dimension ref=\"A1:C4\"/>" + cells, 5},
        {"dimension starting late is wrong", "<dimension ref=\"A3:C9\"/>" + cells, 5},
        {"one cell dimension", "<dimension ref=\"A1\"/>" + cells, 5},
        {"formatted empty cell widens", cells + "<row r=\"8\"><c r=\"A8\" s=\"1\"/></row>", 7},
        {"an empty cell without format does not", cells + "<row r=\"8\"><c r=\"A8\"/></row>", 5},
        {"out of order", swapped, 5},
        {"out of order, dimension holding them", "<dimension ref=\"A2:B7\"/>" + swapped, 6},
        {"no cells", "<dimension ref=\"A1:C9\"/>", 0},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string xml = c.xml;
        // The dimension stands before the sheet data in a real part.
        std::string head = std::string(excel_tests::kSheetHead);
        const std::size_t dimensionEnd = xml.find("/>", xml.find("<dimension"));
        std::string dimension;
        if (xml.rfind("<dimension", 0) == 0) {
            dimension = xml.substr(0, dimensionEnd + 2);
            xml = xml.substr(dimensionEnd + 2);
        }
        head.replace(head.find("<sheetData>"), 11, dimension + "<sheetData>");
        writeZip(dir / "r.xlsx", workbookParts(head + xml + excel_tests::kSheetTail));
        excel::Worksheet& s = app->open((dir / "r.xlsx").string()).activeSheet();
        EXPECT_EQ(s.usedRangeRowCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ(s.cell(2, 1).number, 1);
            EXPECT_EQ(s.cell(6, 2).number, 2);
        }
    }
}

// A file that lists a position twice keeps the cell written last.
TEST_F(StreamedSheet, CellsOutOfOrderKeepTheLastWritten) {
    excel::Worksheet& s = open(
        "<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\"><v>2</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>first</t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>again</t></is></c></row>");
    EXPECT_EQ(s.usedRangeRowCount(), 2);
    EXPECT_EQ(s.cell(2, 1).text, "first");
    EXPECT_EQ(s.cell(3, 1).text, "again");
    EXPECT_EQ(s.cell(3, 2).number, 2);
}

// A damaged part fails at Open, before any cell is read.
TEST_F(StreamedSheet, DamageFarDownFailsAtOpen) {
    const std::string rows = bigSheet(5000) + "<row r=\"9000\"><c r=\"A9000\"><v>x</v></c></row>";
    writeZip(dir / "d.xlsx", workbookParts(sheet(rows), "<sst><si><t>even</t></si><si><t>odd</t></si></sst>"));
    EXPECT_THROW(app->open((dir / "d.xlsx").string()), excel::Error);
}

}  // namespace
