#pragma once
// A folder of the process's own for the files the targets write (workbooks,
// tables, databases), made on first use and removed at exit.
#include <filesystem>
#include <string_view>

namespace fuzz {

const std::filesystem::path& scratchFolder();

// Writes `bytes` to `file`, replacing it.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace fuzz
