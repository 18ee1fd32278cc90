/*
 * Resolves a ShellRequest to one target and hands it to the DocumentOpener. URLs pass through
 * unchanged, "excel.exe" turns its parameters into a workbook of the folder, and any other file is
 * found relative to the folder with letter case ignored.
 */
#include "platform/win/shell.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/win/find_file.h"
#include "platform/win/paths.h"

namespace win {
namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The workbook a spreadsheet program would open for a name given without
// extension: the name itself, else its .xlsx, else its .xls.
std::filesystem::path findWorkbook(const std::filesystem::path& folder, const std::string& name) {
    // A name with a dot is tried as given first. "Ventas" then tries "Ventas.xlsx" and
    // "Ventas.xls", each in any letter case.
    if (name.find('.') != std::string::npos)
        if (auto exact = findFileIgnoringCase(folder, name)) return *exact;
    if (auto xlsx = findFileIgnoringCase(folder, name + ".xlsx")) return *xlsx;
    if (auto xls = findFileIgnoringCase(folder, name + ".xls")) return *xls;
    return {};
}

bool isUrl(const std::string& text) {
    const std::string l = lower(text);
    return l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l.rfind("mailto:", 0) == 0;
}

}  // namespace

int ShellExecute(DocumentOpener& port, const ShellRequest& request) {
    std::error_code ec;
    const std::filesystem::path folder =
        request.folder.empty() ? std::filesystem::current_path(ec) : toNativePath(request.folder);
    if (isUrl(request.file)) return port.openDocument(request.file) ? 42 : 31;

    std::filesystem::path target;
    if (lower(request.file) == "excel.exe") {
        // Without a workbook name, the empty target is handed on as is.
        if (request.parameters.empty()) return port.openDocument("") ? 42 : 31;
        target = findWorkbook(folder, request.parameters);
    } else {
        target = toNativePath(request.file);
        if (target.is_relative()) target = folder / target;
        // Only a target missing under its exact spelling is searched with case ignored. When that
        // search also fails, the empty target gives code 2.
        if (!std::filesystem::exists(target, ec)) {
            const auto found = findPathIgnoringCase(target.string());
            target = found ? *found : std::filesystem::path();
        }
    }
    if (target.empty()) return 2;
    return port.openDocument(std::filesystem::absolute(target, ec).string()) ? 42 : 31;
}

}  // namespace win
