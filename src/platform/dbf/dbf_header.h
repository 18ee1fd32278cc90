#pragma once
// The header of a DBF file: the 32 fixed bytes, the field descriptors and the
// terminator. Parsed tolerantly for the variants other programs write
// (dBASE III/IV, FoxPro, Visual FoxPro); written in the dBASE III layout.
#include <cstdint>
#include <vector>

#include "platform/dbf/table.h"

namespace dbf {

inline constexpr std::uint8_t kDeletedFlag = 0x2A;
inline constexpr std::uint8_t kActiveFlag = 0x20;
inline constexpr std::uint8_t kEndOfFile = 0x1A;
inline constexpr std::uint8_t kStructuralIndexFlag = 0x01;

struct DbfHeader {
    std::uint8_t version = 0x03;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 1;
    std::uint8_t tableFlags = 0;
    Structure fields;
    std::vector<int> offsets;  // of each field inside the record (the flag byte is at 0)
};

// Reads the fixed header and descriptors from the first headerLength bytes of
// the file; the record count is capped by what the file actually holds.
// Throws Error::Corrupt.
DbfHeader parseHeader(const std::vector<std::uint8_t>& bytes, std::uint64_t fileSize);

// The 32 fixed bytes with today's date, the given count and flags.
void writeFixedHeader(std::uint8_t* out, const DbfHeader& header);

// A complete dBASE III header for a new table: fixed bytes, descriptors and 0x0D.
// Throws Error::BadArgument for a field that dBASE III cannot hold.
std::vector<std::uint8_t> buildHeader(const Structure& fields, DbfHeader& layout);

}  // namespace dbf
