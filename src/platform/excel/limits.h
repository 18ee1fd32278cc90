#pragma once
// Bounds on what a workbook file may make the reader do. A file past any of
// them is refused as broken or hostile rather than read.
#include <cstdint>

namespace excel::limits {

inline constexpr int kMaxRows = 1048576;   // rows of a sheet
inline constexpr int kMaxColumns = 16384;  // columns of a sheet (A to XFD)

// Decompressed size of one part of an .xlsx, and how much larger than its
// compressed form a big part may be (XML of real sheets packs well, but not
// by thousands).
inline constexpr std::uint64_t kMaxPartBytes = 200ull * 1024 * 1024;
inline constexpr std::uint64_t kRatioCheckFrom = 16ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxCompressionRatio = 1000;

// Cells kept for one sheet, and strings of the shared table.
inline constexpr std::size_t kMaxCells = 16u * 1024 * 1024;
inline constexpr std::size_t kMaxSharedStrings = 8u * 1024 * 1024;
inline constexpr std::size_t kMaxSharedStringBytes = 1024u * 1024 * 1024;  // characters of them all

// Size of a .xls file and of the streams inside it.
inline constexpr std::uint64_t kMaxXlsBytes = 200ull * 1024 * 1024;

}  // namespace excel::limits
