/*
 * Opens a .xls workbook: the constructor reads the Workbook or Book stream and its global records
 * once, keeps the worksheets among the tabs and settles the active one; loadSheet reads one
 * sheet's records from its stream offset into a finished SheetData. Read errors are rethrown with
 * the file's path appended.
 */
#include "platform/excel/xls_source.h"

#include "platform/excel/compound_file.h"
#include "platform/win/cp437.h"

namespace excel {

XlsSource::XlsSource(const std::filesystem::path& file) : file_(file.string()) {
    stream_ = readCompoundStream(file, {"Workbook", "Book"});
    try {
        globals_ = readBiffGlobals(stream_);
        // The workbook window names the active tab among all tabs; chart
        // and macro sheets are tabs but not worksheets.
        for (std::size_t tab = 0; tab < globals_.sheets.size(); ++tab) {
            const BiffSheetEntry& entry = globals_.sheets[tab];
            if (entry.type != 0) continue;
            // active_ counts worksheets, not tabs; when the active tab is a chart or macro sheet
            // it stays 0.
            if (static_cast<int>(tab) == globals_.activeTab) active_ = static_cast<int>(sheets_.size());
            sheets_.push_back(Sheet{win::utf8ToCp437(entry.name), entry.offset});
        }
        if (sheets_.empty()) throw Error("workbook without worksheets");
        if (globals_.activeTab < 0) {
            // Without the workbook window record, the sheet whose window is
            // shown is the active one.
            for (std::size_t i = 0; i < sheets_.size(); ++i) {
                // With a null sink the sheet is read only for its window flags; when no sheet is
                // shown, active_ stays 0.
                if (readBiffSheet(stream_, globals_, sheets_[i].offset, nullptr).shown) {
                    active_ = static_cast<int>(i);
                    break;
                }
            }
        }
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + file_);
    }
}

std::string XlsSource::sheetName(int index) const { return sheets_.at(static_cast<std::size_t>(index)).name; }

std::unique_ptr<SheetCells> XlsSource::loadSheet(int index) {
    const Sheet& entry = sheets_.at(static_cast<std::size_t>(index));
    auto sheet = std::make_unique<SheetData>(entry.name, globals_.date1904, globals_.sharedStrings);
    try {
        const BiffSheetRecords records = readBiffSheet(stream_, globals_, entry.offset, sheet.get());
        if (records.dimensionRows) sheet->declareUsedRows(records.dimensionRows->first, records.dimensionRows->second);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + file_);
    }
    sheet->finish();
    return sheet;
}

}  // namespace excel
