#pragma once
// Bounds on what a workbook file may make the reader do. A file past any of
// them is refused as broken or hostile rather than read.
#include <cstddef>
#include <cstdint>

namespace excel::limits {

inline constexpr int kMaxRows = 1048576;   // rows of a sheet
inline constexpr int kMaxColumns = 16384;  // columns of a sheet (A to XFD)

// How much larger than its compressed form a part may inflate, once it is
// past a size no real workbook's small parts reach. The sheet is read as a
// stream in flat memory, so a part's size costs time alone: this ratio
// bounds that time by the size of the file. Sheets that spreadsheet
// programs write pack ten to twenty times; rows of identical cells written
// without their positions, some four hundred times; a part made to inflate,
// a thousand times.
inline constexpr std::uint64_t kRatioCheckFrom = 16ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxCompressionRatio = 600;

// What the XML reader holds whole: one tag, comment or section (a real one
// is a few hundred bytes long), and the characters of one cell's value or
// shared string.
inline constexpr std::size_t kMaxMarkupBytes = 64u * 1024 * 1024;
inline constexpr std::size_t kMaxTextBytes = 64u * 1024 * 1024;

// Cells kept for one sheet, and strings of the shared table.
inline constexpr std::size_t kMaxCells = 16u * 1024 * 1024;
inline constexpr std::size_t kMaxSharedStrings = 8u * 1024 * 1024;
inline constexpr std::size_t kMaxSharedStringBytes = 1024u * 1024 * 1024;  // characters of them all

// Size of a .xls file and of the streams inside it.
inline constexpr std::uint64_t kMaxXlsBytes = 200ull * 1024 * 1024;

}  // namespace excel::limits
