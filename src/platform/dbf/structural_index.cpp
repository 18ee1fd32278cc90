/*
 * Finds the index file path beside a table, preferring the lower-case extension.
 */
#include "platform/dbf/structural_index.h"

namespace dbf {

std::filesystem::path indexFileOf(const std::filesystem::path& table) {
    std::filesystem::path lowerCase = table;
    lowerCase.replace_extension(".cdx");
    std::filesystem::path upperCase = table;
    upperCase.replace_extension(".CDX");
    std::error_code ec;
    // Upper case is chosen only when .cdx is absent and .CDX exists; a failed check counts as
    // absent.
    if (!std::filesystem::exists(lowerCase, ec) && std::filesystem::exists(upperCase, ec)) return upperCase;
    return lowerCase;
}

}  // namespace dbf
