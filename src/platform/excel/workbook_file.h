#pragma once
// Finding and recognising the file behind Workbooks.Open.
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/excel/sheet_source.h"

namespace excel {

// A path without extension names "<path>.xlsx" or "<path>.xls", whichever
// exists, the one modified last when both do (the .xlsx on a tie); only when
// neither exists is a file of exactly that name taken. A path with an
// extension names that file. Throws Error when there is no such file.
std::filesystem::path findWorkbookFile(std::string_view path);

// The reader for the file, told by its content (a zip package or a
// compound document), not by its extension. Throws Error.
std::unique_ptr<SheetSource> openWorkbookFile(const std::filesystem::path& file);

}  // namespace excel
