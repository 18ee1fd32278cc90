#pragma once
// The work tables and local copies checked with an independent reader:
// python3-dbf opening each file and reading every record.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Names of the files among `files` that python3-dbf cannot open and read
// through, one a line; empty when every one of them reads.
std::string unreadableByPythonDbf(const std::vector<std::filesystem::path>& files);

}  // namespace testing_support
