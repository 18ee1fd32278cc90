#include "platform/kit/export_workbook.h"

#include <string_view>

#include <xlsxwriter.h>

#include "platform/excel/column_autofit.h"
#include "platform/rt/xbase_text.h"
#include "platform/win/cp437.h"

namespace kit {
namespace {

lxw_format* textFormat(lxw_workbook* workbook, bool bold, bool lineBelow) {
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format(format, "@");
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (bold) format_set_bold(format);
    if (lineBelow) format_set_bottom(format, LXW_BORDER_MEDIUM);
    return format;
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

std::string writeExportWorkbook(const std::string& file, const ExportContent& content) {
    // Rows go out in order and each is written once, its format known when it
    // is written (the last one has the line under it): the sheet is streamed
    // to the file instead of being held in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
    if (!workbook) return "cannot create " + file;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    if (!sheet) {
        workbook_close(workbook);
        return "cannot add a worksheet";
    }
    lxw_format* text = textFormat(workbook, false, false);
    lxw_format* header = textFormat(workbook, true, true);
    lxw_format* lastRow = textFormat(workbook, false, true);

    const std::size_t columns = content.headers.size();
    std::vector<double> widest(columns, 0.0);
    std::vector<std::string> widestText(columns);
    std::string utf8;
    lxw_error status = LXW_NO_ERROR;
    auto put = [&](std::size_t row, std::size_t column, std::string_view value, lxw_format* format) {
        const std::string_view shown = rt::rtrimView(value);
        const double width = excel::textPixelWidth(shown);
        if (width > widest[column]) {
            widest[column] = width;
            widestText[column] = shown;
        }
        if (status != LXW_NO_ERROR) return;
        const auto r = static_cast<lxw_row_t>(row);
        const auto c = static_cast<lxw_col_t>(column);
        if (shown.empty()) {
            // An empty text leaves the cell empty; it keeps its format where
            // that differs from the column's (the line under the last row).
            if (format != text) status = worksheet_write_blank(sheet, r, c, format);
            return;
        }
        if (isAscii(shown))
            utf8.assign(shown);
        else
            utf8 = win::cp437ToUtf8(shown);
        status = worksheet_write_string(sheet, r, c, utf8.c_str(), format);
    };

    for (std::size_t c = 0; c < columns; ++c) put(0, c, content.headers[c], header);
    std::vector<std::string> texts;
    for (std::size_t r = 0; r < content.rowCount && status == LXW_NO_ERROR; ++r) {
        lxw_format* format = r + 1 == content.rowCount ? lastRow : text;
        texts.clear();
        if (content.row) content.row(r, texts);
        for (std::size_t c = 0; c < columns; ++c)
            put(r + 1, c, c < texts.size() ? std::string_view(texts[c]) : std::string_view(), format);
    }
    for (std::size_t c = 0; c < columns && status == LXW_NO_ERROR; ++c) {
        const auto col = static_cast<lxw_col_t>(c);
        status = worksheet_set_column(sheet, col, col, excel::fittedColumnWidth(widestText[c]), text);
    }
    if (status == LXW_NO_ERROR) {
        worksheet_freeze_panes(sheet, 1, 0);
        worksheet_set_selection(sheet, 0, 0, 0, 0);
    }
    const lxw_error closed = workbook_close(workbook);  // frees the workbook in any case
    if (status != LXW_NO_ERROR) return lxw_strerror(status);
    if (closed != LXW_NO_ERROR) return lxw_strerror(closed);
    return {};
}

}  // namespace kit
