#include "platform/excel/xls_source.h"

#include <freexl.h>

#include <cstdio>

#include "platform/excel/compound_file.h"
#include "platform/excel/limits.h"
#include "platform/excel/serial_date.h"
#include "platform/win/cp437.h"

namespace excel {
namespace {

// freexl gives dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS"
// and times as "HH:MM:SS"; back to a day count from 30 December 1899.
std::optional<double> automationDate(int type, const char* text) {
    static const std::int64_t dayZero = kit::Date::fromYmd(1899, 12, 30).julian();
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
    bool read = false;
    if (type == FREEXL_CELL_DATE)
        read = std::sscanf(text, "%d-%d-%d", &y, &mo, &d) == 3;
    else if (type == FREEXL_CELL_DATETIME)
        read = std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) == 6;
    else
        read = std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3;
    const kit::Date date = kit::Date::fromYmd(y, mo, d);
    if (!read || date.empty()) return std::nullopt;
    return static_cast<double>(date.julian() - dayZero) + (h * 3600 + mi * 60 + s) / 86400.0;
}

}  // namespace

XlsSource::XlsSource(const std::filesystem::path& file) : file_(file.string()) {
    stream_ = readCompoundStream(file, {"Workbook", "Book"});
    try {
        globals_ = readBiffGlobals(stream_);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + file_);
    }
    const int status = freexl_open(file_.c_str(), &handle_);
    if (status != FREEXL_OK) {
        if (handle_) freexl_close(handle_);
        handle_ = nullptr;
        throw Error("cannot read workbook " + file_ + " (freexl " + std::to_string(status) + ")");
    }
    unsigned int count = 0;
    freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
    // freexl counts its own list of sheets; each worksheet of the workbook's
    // tab list is matched to it by name.
    int activeTab = globals_.activeTab;
    for (std::size_t tab = 0; tab < globals_.sheets.size(); ++tab) {
        const BiffSheetEntry& entry = globals_.sheets[tab];
        if (entry.type != 0) continue;
        for (unsigned i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) == FREEXL_OK && name &&
                entry.name == name) {
                if (static_cast<int>(tab) == activeTab) active_ = static_cast<int>(sheets_.size());
                sheets_.push_back(Sheet{win::utf8ToCp437(entry.name), entry.offset, i});
                break;
            }
        }
    }
    if (sheets_.empty()) {
        freexl_close(handle_);
        handle_ = nullptr;
        throw Error("workbook without worksheets: " + file_);
    }
    if (activeTab < 0) {
        // Without the workbook window record, the sheet whose window is
        // shown is the active one.
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            if (readBiffSheet(stream_, globals_, sheets_[i].offset).shown) {
                active_ = static_cast<int>(i);
                break;
            }
        }
    }
}

XlsSource::~XlsSource() {
    if (handle_) freexl_close(handle_);
}

std::string XlsSource::sheetName(int index) const { return sheets_.at(static_cast<std::size_t>(index)).name; }

std::unique_ptr<SheetData> XlsSource::loadSheet(int index) {
    const Sheet& entry = sheets_.at(static_cast<std::size_t>(index));
    BiffSheetRecords records;
    try {
        records = readBiffSheet(stream_, globals_, entry.offset);
    } catch (const Error& e) {
        throw Error(std::string(e.what()) + ": " + file_);
    }
    // freexl keeps a cell for every position of the declared grid.
    if (records.dimensionRows &&
        static_cast<std::uint64_t>(records.dimensionRows->second) * static_cast<std::uint64_t>(records.dimensionColumns) >
            limits::kMaxXlsGridCells)
        throw Error("sheet " + entry.name + " declares too large a grid: " + file_);
    if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(entry.freexlIndex)) != FREEXL_OK)
        throw Error("cannot read sheet " + entry.name + " of " + file_);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
        throw Error("cannot read sheet " + entry.name + " of " + file_);
    if (rows > static_cast<unsigned>(limits::kMaxXlsRows) || columns > limits::kMaxXlsColumns ||
        static_cast<std::uint64_t>(rows) * columns > limits::kMaxXlsGridCells)
        throw Error("sheet " + entry.name + " declares too large a grid: " + file_);

    auto sheet = std::make_unique<SheetData>(entry.name, globals_.date1904);
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle_, row, column, &cell) != FREEXL_OK) continue;
            const int r = static_cast<int>(row) + 1, c = column + 1;
            switch (cell.type) {
                case FREEXL_CELL_INT:
                    sheet->addNumber(r, c, cell.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    sheet->addNumber(r, c, cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    sheet->addText(r, c, win::utf8ToCp437(cell.value.text_value ? cell.value.text_value : ""));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (const auto moment = automationDate(cell.type, cell.value.text_value))
                        sheet->addDateSerial(r, c, workbookSerial(*moment, globals_.date1904));
                    break;
                default:
                    break;
            }
        }
    }
    for (const BiffCell& cell : records.cells) {
        switch (cell.kind) {
            case BiffCell::Kind::Number:
                sheet->addNumber(cell.row, cell.column, cell.number);
                break;
            case BiffCell::Kind::DateSerial:
                sheet->addDateSerial(cell.row, cell.column, cell.number);
                break;
            case BiffCell::Kind::Text:
                sheet->addText(cell.row, cell.column, win::utf8ToCp437(cell.text));
                break;
            case BiffCell::Kind::Logical:
                sheet->addLogical(cell.row, cell.column, cell.number != 0);
                break;
            case BiffCell::Kind::Error:
                sheet->addError(cell.row, cell.column, cell.text);
                break;
        }
    }
    if (records.dimensionRows) sheet->declareUsedRows(records.dimensionRows->first, records.dimensionRows->second);
    sheet->finish();
    return sheet;
}

}  // namespace excel
