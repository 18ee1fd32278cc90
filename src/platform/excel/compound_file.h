#pragma once
// The compound document container of .xls files: a small file system of
// sectors inside one file. Only reading one stream by name is needed, to
// see the workbook records that freexl does not report.
#include <filesystem>
#include <string>
#include <string_view>

namespace excel {

// The stream's bytes ("Workbook", or "Book" in older files); throws Error
// when the file is not a sound compound document or lacks the stream.
std::string readCompoundStream(const std::filesystem::path& file, std::initializer_list<std::string_view> names);

}  // namespace excel
