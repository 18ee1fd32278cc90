#pragma once
// The structural index of a table: the .cdx file of the table's own name,
// which opens together with it.
#include <filesystem>

namespace dbf {

// <table>.cdx; a file that exists only as <table>.CDX, as other xBase
// programs may have written it, is taken in that letter case.
std::filesystem::path indexFileOf(const std::filesystem::path& table);

}  // namespace dbf
