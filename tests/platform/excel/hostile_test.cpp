// Broken and hostile files are bad input: Workbooks.Open throws Error, never
// crashes, hangs or reads outside the file.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "excel_fixtures.h"
#include "hand_made_package.h"
#include "platform/excel/application.h"
#include "platform/excel/xlsx_sheet_events.h"
#include "platform/excel/xml_stream.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using excel_tests::kSheetHead;
using excel_tests::kSheetTail;
using excel_tests::workbookParts;
using excel_tests::writeZip;

// Raw bytes with no zip around them, for files damaged below the package; binary mode keeps every
// byte as given.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The message of the Error that opening the file throws; "" when none.
std::string openError(const fs::path& file) {
    // Each call makes its own Application, so no file opened before can affect this one.
    auto app = excel::Application::create();
    try {
        // Only excel::Error is caught: any other exception leaves the helper and fails the test,
        // as a crash would.
        app->open(file.string());
    } catch (const excel::Error& e) {
        return e.what();
    }
    // An empty message means the file opened; callers read that as the file being accepted.
    return "";
}

using excel_tests::sheet;

TEST(Hostile, TheHandMadePackageItselfReads) {
    testing_support::TempDir dir;
    writeZip(dir / "ok.xlsx",
             workbookParts(sheet("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>in</t>"
                                 "</is></c><c><v>1.5E3</v></c></row>"),
                           "<sst><si><t>shared</t></si></sst>"));
    auto app = excel::Application::create();
    // The file is written as ok.xlsx but opened as "ok"; the test expects open to find it without
    // its extension.
    excel::Worksheet& s = app->open((dir / "ok").string()).activeSheet();
    EXPECT_EQ(s.cell(2, 2).text, "shared");
    // This cell has no r, so its column is one past B2, column 3; the next likewise lands in
    // column 4.
    EXPECT_EQ(s.cell(2, 3).text, "in");  // position follows the previous cell
    EXPECT_EQ(s.cell(2, 4).number, 1500);
    // One row is used even though it is row 2, so the count is of rows holding cells, not of rows
    // up to the last.
    EXPECT_EQ(s.usedRangeRowCount(), 1);
}

// One case of the table below; an empty sharedXml leaves the shared strings part out.
struct BadSheet {
    const char* what;
    std::string sheetXml;
    std::string sharedXml;
};

TEST(Hostile, BrokenOrHostileXmlIsAnError) {
    // Each lol2 expands to four lol; the case expects a refusal at the DOCTYPE rather than any
    // expansion.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lol2;</t></is></c></row>"
        "</sheetData></worksheet>";
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&x;</t></is></c></row>"
        "</sheetData></worksheet>";
    // A DOCTYPE declaring nothing is refused too, so the check is on the declaration itself, not
    // on its entities.
    const std::string bareDoctype = "<?xml version=\"1.0\"?><!DOCTYPE worksheet><worksheet/>";
    // Rows 1048577 and 0 fall just outside 1 to 1048576, XFE is one column past XFD, and shared
    // string indexes 7 and -1 fall outside a table of one string.
    const BadSheet cases[] = {
        {"entity expansion", laughs, ""},
        {"external entity", external, ""},
        {"document type", bareDoctype, ""},
        {"row past the last", sheet("<row r=\"1048577\"><c><v>1</v></c></row>"), ""},
        {"row zero", sheet("<row r=\"0\"><c><v>1</v></c></row>"), ""},
        {"absurd reference", sheet("<row r=\"1\"><c r=\"A99999999999\"><v>1</v></c></row>"), ""},
        {"column past XFD", sheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), ""},
        {"digits first", sheet("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>"), ""},
        {"malformed number", sheet("<row r=\"1\"><c r=\"A1\"><v>12abc</v></c></row>"), ""},
        {"missing shared string", sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>"),
         "<sst><si><t>only</t></si></sst>"},
        {"negative shared string", sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>"),
         "<sst><si><t>only</t></si></sst>"},
        {"unclosed element", std::string(kSheetHead) + "<row r=\"1\"><c r=\"A1\"><v>1</v>", ""},
        {"entity in shared strings", sheet(""),
         "<!DOCTYPE sst [<!ENTITY e \"e\">]><sst><si><t>&e;</t></si></sst>"},
    };
    testing_support::TempDir dir;
    for (const BadSheet& c : cases) {
        SCOPED_TRACE(c.what);
        writeZip(dir / "bad.xlsx", workbookParts(c.sheetXml, c.sharedXml));
        const std::string error = openError(dir / "bad.xlsx");
        EXPECT_FALSE(error.empty());
        // Only cases with a DOCTYPE in either part have their message checked; the rest need only
        // some Error.
        if (c.sheetXml.find("DOCTYPE") != std::string::npos || c.sharedXml.find("DOCTYPE") != std::string::npos) {
            EXPECT_NE(error.find("not allowed"), std::string::npos) << error;
        }
    }
}

TEST(Hostile, PartThatInflatesFarBeyondItsSizeIsRefused) {
    testing_support::TempDir dir;
    // 40 MB of blanks pack to a few tens of kilobytes.
    const std::string bomb = std::string(kSheetHead) + std::string(40u << 20, ' ') + kSheetTail;
    writeZip(dir / "bomb.xlsx", workbookParts(bomb));
    EXPECT_NE(openError(dir / "bomb.xlsx").find("inflates too much"), std::string::npos);
}

// Small files made to inflate a thousandfold (make_bomb.py): refused by
// the sizes the zip directory declares, and, where the directory lies, by
// counting the bytes as they inflate.
TEST(Hostile, ZipBombsAreRefused) {
    // Both fixtures must give the same message naming the sheet part, whether the declared sizes
    // or the counted bytes catch them.
    for (const char* name : {"bomb.xlsx", "bomb_lying.xlsx"}) {
        SCOPED_TRACE(name);
        const std::string error = openError(excel_tests::fixture(name));
        EXPECT_NE(error.find("workbook part inflates too much: xl/worksheets/sheet1.xml"), std::string::npos) << error;
    }
}

// What does not hold a sheet back: a part far larger than the pieces it is
// read in, packed as tightly as sheets pack (rows of identical cells written
// without their positions).
TEST(Hostile, ATightlyPackedLargeSheetReads) {
    testing_support::TempDir dir;
    constexpr int kRows = 700000;
    std::string rows;
    // 27 bytes a row covers the 26 each row string takes, so the string never grows past its
    // reservation.
    rows.reserve(kRows * 27u);
    for (int r = 0; r < kRows; ++r) rows += "<row><c><v>0</v></c></row>";
    // 700,000 rows of 26 bytes make 18,200,000 bytes, past 16 MiB (16,777,216).
    ASSERT_GT(rows.size(), 16u << 20);
    writeZip(dir / "packed.xlsx", workbookParts(sheet(rows)));
    auto app = excel::Application::create();
    excel::Worksheet& s = app->open((dir / "packed").string()).activeSheet();
    EXPECT_EQ(s.usedRangeRowCount(), kRows);
    // Rows and cells without r follow the one before, so the last row is 700,000 and its only cell
    // is column 1; column 2 stays empty.
    EXPECT_EQ(s.cell(kRows, 1).kind, excel::Kind::Number);
    EXPECT_EQ(s.cell(kRows, 2).kind, excel::Kind::Empty);
}

// The reader keeps one cell's text while it reads it; a text longer than
// any cell holds is refused rather than kept.
TEST(Hostile, ACellTextPastTheLimitIsRefused) {
    struct Sink : excel::CellSink {
        int cells = 0;
        // Counts the cells handed over; only A1 may arrive, as B1's text is refused before it is
        // complete.
        void add(int, int, excel::Stored, double, std::uint32_t, std::string_view) override { ++cells; }
        void declareUsedRows(int, int) override {}
    };
    for (const char* element : {"<v>", "<is><t>"}) {
        SCOPED_TRACE(element);
        Sink sink;
        const std::string name = "Compras";
        const std::vector<bool> dateStyles;
        // The XML stream is fed directly, with no zip or workbook, so a 65 MiB text can be pushed
        // in 1 MiB pieces without building a file that big.
        excel::SheetEvents events(sink, name, dateStyles, false, 0);
        excel::XmlStream xml(events, "sheet1.xml");
        // element[1] is 'v' for "<v>", giving t="str"; otherwise t="inlineStr". The head ends with
        // B1's text element open.
        const std::string head = std::string(kSheetHead) + "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"" +
                                 (element[1] == 'v' ? "str" : "inlineStr") + "\">" + element;
        xml.feed(head.data(), head.size());
        const std::string piece(1u << 20, '7');
        try {
            // 65 pieces of 1 MiB; the Error must come before the last piece is taken.
            for (int i = 0; i < 65; ++i) xml.feed(piece.data(), piece.size());
            ADD_FAILURE() << "a text of 65 MiB was taken";
        } catch (const excel::Error& e) {
            // The message names the sheet given to SheetEvents, here Compras.
            EXPECT_EQ(std::string(e.what()), "cell value too long in Compras");
        }
        EXPECT_EQ(sink.cells, 1);
    }
}

TEST(Hostile, MissingPartsAreErrors) {
    testing_support::TempDir dir;
    excel_tests::Parts noSheet = workbookParts(sheet(""));
    // No shared strings were given, so the last part is the sheet.
    noSheet.pop_back();  // the sheet part itself
    writeZip(dir / "a.xlsx", noSheet);
    // Only a content-types part: no relationships lead to a workbook.
    excel_tests::Parts noWorkbook = {{"[Content_Types].xml", "<Types/>"}};
    writeZip(dir / "b.xlsx", noWorkbook);
    auto app = excel::Application::create();
    EXPECT_THROW(app->open((dir / "a.xlsx").string()), excel::Error);
    EXPECT_THROW(app->open((dir / "b.xlsx").string()), excel::Error);
}

TEST(Hostile, DamagedFilesAreErrors) {
    testing_support::TempDir dir;
    const std::string xlsx = readBytes(excel_tests::fixture("kinds.xlsx"));
    const std::string xls = readBytes(excel_tests::fixture("kinds.xls"));
    // The fixed seed 7 makes the noise and the scrambling the same on every run, so a failure
    // reproduces.
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string fakeCompound = noise;
    // The first 8 noise bytes are replaced by the fixed bytes given; the rest stays noise.
    fakeCompound.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    std::string flipped = xls;  // sector table entries scrambled
    // Bytes 0x200 to 0x3FF, the second 512-byte block, are overwritten; the size bound keeps a
    // short file from being indexed past its end.
    for (std::size_t i = 0x200; i < 0x400 && i < flipped.size(); ++i) flipped[i] = static_cast<char>(random());

    const std::pair<const char*, std::string> files[] = {
        {"truncated.xlsx", xlsx.substr(0, xlsx.size() / 2)},
        {"text.xlsx", "this is not a workbook at all\n"},
        {"empty.xlsx", ""},
        {"noise.xls", noise},
        {"fake-compound.xls", fakeCompound},
        {"truncated.xls", xls.substr(0, xls.size() / 2)},
        {"header-only.xls", xls.substr(0, 512)},
        {"scrambled.xls", flipped},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        writeBytes(dir / name, bytes);
        // An empty message would mean the file was accepted, so each must give an Error.
        EXPECT_FALSE(openError(dir / name).empty());
    }
}

// Compound documents whose sector chains come back on themselves (made by
// make_looping_xls.py): each one is refused as a loop at Open, instead of
// copying the same sectors until memory runs out. Their sound twin reads.
TEST(Hostile, LoopingSectorChainsAreRefused) {
    auto app = excel::Application::create();
    // The sound twin is read first, so the refusals below cannot come from a reader that fails on
    // every such file.
    excel::Worksheet& sound = app->open(excel_tests::fixture("sound.xls")).activeSheet();
    EXPECT_EQ(sound.name(), "Hoja1");
    EXPECT_EQ(sound.cell(1, 1).number, 42);

    const std::pair<const char*, const char*> files[] = {
        {"looping_fat.xls", "looping stream chain of sectors"},
        {"looping_minifat.xls", "looping stream chain of mini sectors"},
        {"looping_difat.xls", "looping list of allocation-table sectors"},
        {"looping_directory.xls", "looping directory chain"},
    };
    for (const auto& [name, why] : files) {
        SCOPED_TRACE(name);
        const std::string error = openError(excel_tests::fixture(name));
        // Each fixture's message must name its own kind of loop, not just some Error.
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

}  // namespace
