/*
 * Resolves a Workbooks.Open path to a file and picks its reader. findWorkbookFile tries the .xlsx
 * and .xls names for a path without a workbook extension, resolving letter case first, and falls
 * back to the name as given; openWorkbookFile chooses the reader by the file's first eight bytes.
 */
#include "platform/excel/workbook_file.h"

#include <cctype>
#include <fstream>

#include "platform/excel/application.h"
#include "platform/excel/xls_source.h"
#include "platform/excel/xlsx_source.h"
#include "platform/win/find_file.h"
#include "platform/win/paths.h"

namespace excel {
namespace {

bool isRegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code form makes a missing or unreadable path read as not a file instead of
    // throwing.
    return std::filesystem::is_regular_file(file, ec);
}

bool workbookExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // Lower-cased so that .XLSX or .Xls also count as workbook extensions.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".xlsx" || extension == ".xls";
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path result = file;
    // Appended with +=, not replace_extension, so a name with a dot such as "a.b" becomes
    // "a.b.xlsx".
    result += suffix;
    return result;
}

}  // namespace

std::filesystem::path findWorkbookFile(std::string_view path) {
    const std::filesystem::path file = win::toNativePath(path);
    if (!workbookExtension(file)) {
        // Letter case ignored, as the Windows file system does: "compraAPP"
        // opens compraapp.xlsx.
        auto xlsx = withSuffix(file, ".xlsx");
        auto xls = withSuffix(file, ".xls");
        if (auto found = win::findPathIgnoringCase(xlsx.string())) xlsx = *found;
        if (auto found = win::findPathIgnoringCase(xls.string())) xls = *found;
        const bool hasXlsx = isRegularFile(xlsx), hasXls = isRegularFile(xls);
        if (hasXlsx && hasXls) {
            std::error_code a, b;
            const auto xlsxTime = std::filesystem::last_write_time(xlsx, a);
            const auto xlsTime = std::filesystem::last_write_time(xls, b);
            // When either time cannot be read the .xlsx is taken, as it is on a tie.
            return (!a && !b && xlsTime > xlsxTime) ? xls : xlsx;
        }
        if (hasXlsx) return xlsx;
        if (hasXls) return xls;
    }
    if (auto found = win::findPathIgnoringCase(file.string())) return *found;
    throw Error("Workbooks.Open: \"" + std::string(path) + "\" could not be found");
}

std::unique_ptr<SheetSource> openWorkbookFile(const std::filesystem::path& file) {
    // Zero-filled so that a file shorter than eight bytes matches neither signature.
    unsigned char head[8] = {};
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw Error("Workbooks.Open: cannot read " + file.string());
        in.read(reinterpret_cast<char*>(head), sizeof head);
    }
    static constexpr unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (head[0] == 'P' && head[1] == 'K') return std::make_unique<XlsxSource>(file);
    if (std::equal(head, head + 8, kCompound)) return std::make_unique<XlsSource>(file);
    throw Error("Workbooks.Open: " + file.string() + " is not a workbook");
}

}  // namespace excel
