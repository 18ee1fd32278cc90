/*
 * Builds a one-sheet workbook in memory as (part name, content) pairs and writes it out as a zip,
 * so a test can put any sheet XML where a workbook's sheet goes. workbookParts gives the
 * content-types part and the relationship chain from the package root to xl/workbook.xml and from
 * there to sheet1.xml and sharedStrings.xml; sheet wraps row XML in kSheetHead and kSheetTail. A
 * test builds the parts, may edit the vector, then hands it to writeZip.
 */
#pragma once
// One-sheet .xlsx packages written part by part with libzip, for sheets no
// spreadsheet program would write (hostile, out of order, wrong ranges).
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace excel_tests {

using Parts = std::vector<std::pair<std::string, std::string>>;

// Opens both worksheet and sheetData, so a sheet made from it is well formed only when kSheetTail
// closes both.
inline const char* const kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
inline const char* const kSheetTail = "</sheetData></worksheet>";

// A package with the parts of a one-sheet workbook, the sheet and shared
// strings given.
inline Parts workbookParts(const std::string& sheetXml, const std::string& sharedXml = "") {
    // The sheet is the last part unless shared strings are given, so pop_back removes the sheet
    // only in that case.
    Parts parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    // With no shared strings, workbook.xml.rels still names sharedStrings.xml as rId2 though no
    // such part is written.
    if (!sharedXml.empty()) parts.emplace_back("xl/sharedStrings.xml", sharedXml);
    return parts;
}

// ASSERT_ in a void helper returns from this function only; the calling test goes on after a
// failure here.
inline void writeZip(const std::filesystem::path& file, const Parts& parts) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : parts) {
        // With freep 0 libzip neither copies nor frees the buffer and reads it at zip_close, so
        // each content must live until then; here parts outlives the call.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_NE(source, nullptr);
        // ZIP_FL_OVERWRITE makes a repeated part name replace the earlier entry instead of
        // failing.
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// sheet("") gives a worksheet whose sheetData is empty.
inline std::string sheet(const std::string& rows) { return std::string(kSheetHead) + rows + kSheetTail; }

}  // namespace excel_tests
