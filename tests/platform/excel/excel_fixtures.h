#pragma once
// Paths of the workbook fixtures made by tests/fixtures/excel/make_fixtures.sh.
#include <string>

namespace excel_tests {

inline std::string fixture(const std::string& name) {
    return std::string(DALVO_SOURCE_DIR) + "/tests/fixtures/excel/" + name;
}

}  // namespace excel_tests
