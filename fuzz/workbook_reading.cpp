#include "workbook_reading.h"

#include <algorithm>
#include <cmath>

#include "fuzz_check.h"
#include "platform/excel/limits.h"
#include "platform/excel/read_workbook.h"
#include "platform/excel/workbook_file.h"

namespace fuzz {

namespace {

// Enough to walk past a streamed sheet's first window and back.
constexpr int kSheets = 4;
constexpr int kRows = 300;
constexpr int kColumns = 12;

void checkValue(const excel::CellValue& v) {
    switch (v.kind) {
        case excel::Kind::Date:
        case excel::Kind::DateTime:
            check(!v.date.empty(), "a date cell without a date");
            check(v.dayFraction >= 0 && v.dayFraction < 1, "a time of day outside the day");
            break;
        case excel::Kind::Error: check(!v.text.empty(), "an error cell without its text"); break;
        default: break;
    }
}

}  // namespace

void readWorkbook(const std::filesystem::path& file) {
    try {
        excel::ReadWorkbook workbook(excel::openWorkbookFile(file));
        const int sheets = workbook.worksheetCount();
        check(sheets >= 1, "a workbook opened without a sheet");
        for (int s = 1; s <= std::min(sheets, kSheets); ++s) {
            try {
                excel::Worksheet& sheet = workbook.worksheet(s);
                const int used = sheet.usedRangeRowCount();
                check(used >= 0 && used <= excel::limits::kMaxRows, "a used range outside the sheet");
                const int rows = std::min(used + 2, kRows);
                for (int r = 1; r <= rows; ++r)
                    for (int c = 1; c <= kColumns; ++c) checkValue(sheet.cell(r, c));
                // back to the start: a streamed sheet reads its part again
                checkValue(sheet.cell(1, 1));
            } catch (const excel::Error&) {
                // a sheet that cannot be read; the others may still be
            }
        }
    } catch (const excel::Error&) {
    }
}

}  // namespace fuzz
