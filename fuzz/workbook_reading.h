#pragma once
// Reading a workbook file the way the import does: opened as the program
// opens it, then every sheet's row count and the cells of its first rows,
// forward and then backward. Errors of the workbook layer are the expected
// answer to a broken file; anything else escapes.
#include <filesystem>

namespace fuzz {

void readWorkbook(const std::filesystem::path& file);

}  // namespace fuzz
