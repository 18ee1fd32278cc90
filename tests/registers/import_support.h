#pragma once
// What the import and template tests share: the fixture workbooks, copied
// into the working folder under a register's name, and the text of a work
// table's field as it is stored.
#include <filesystem>
#include <string>

#include "platform/dbf/table.h"

namespace import_test {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(DALVO_SOURCE_DIR) / "tests" / "fixtures" / "registers" / name;
}

// Copies a fixture workbook into `folder` as `target` ("compraAPP.xlsx").
inline void placeWorkbook(const std::filesystem::path& folder, const std::string& fixtureName,
                          const std::string& target) {
    std::filesystem::copy_file(fixture(fixtureName), folder / target,
                               std::filesystem::copy_options::overwrite_existing);
}

// The stored text of a field, blanks cut on both sides: a character field's
// text, a number as written ("1500.00", "*****"), a date as YYYYMMDD.
inline std::string stored(const dbf::Table& table, std::string_view field) {
    const int index = table.fieldIndex(field);
    if (index < 0) return "<no field " + std::string(field) + ">";
    std::string raw = table.getRaw(index);
    const auto first = raw.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return raw.substr(first, raw.find_last_not_of(' ') - first + 1);
}

}  // namespace import_test
