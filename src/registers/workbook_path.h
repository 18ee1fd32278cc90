#pragma once
// The full name of a register workbook as it is handed to the spreadsheet
// application: drive letter, ":\", the working folder below the drive root,
// "\" and the base name, without extension ("C:\CONTA\compraAPP"). The
// application picks the .xlsx or .xls of that name.
#include <filesystem>
#include <string>
#include <string_view>

namespace dalvo {

std::string workbookFullName(const std::filesystem::path& workFolder, std::string_view baseName);

// True when the working folder holds a file of that name, its letter case
// ignored as the Windows file system ignores it.
bool workFolderHas(const std::filesystem::path& workFolder, std::string_view fileName);

}  // namespace dalvo
