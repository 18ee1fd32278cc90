// The .xls reader, from the compound document to the cells: a file either
// reads or ends in the workbook's Error, never a crash or a hang.
//
// Input: either a whole file (it begins with the compound document's
// signature), or the bytes of the workbook stream, which the target puts
// into a compound document of its own so that the fuzzer works on the
// records rather than on the sectors around them.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "fuzz_targets.h"
#include "scratch_folder.h"
#include "workbook_reading.h"

namespace fuzz {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kSector = 512;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kTableSector = 0xFFFFFFFD;

void put16(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<char>(v);
    out[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// One directory entry of 128 bytes at `at`.
void putEntry(std::string& out, std::size_t at, std::string_view name, int type, std::uint32_t start,
              std::uint32_t size) {
    for (std::size_t i = 0; i < name.size(); ++i) put16(out, at + 2 * i, static_cast<std::uint16_t>(name[i]));
    put16(out, at + 0x40, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    out[at + 0x42] = static_cast<char>(type);
    put32(out, at + 0x44, kFree);  // no siblings, no child
    put32(out, at + 0x48, kFree);
    put32(out, at + 0x4C, type == 5 ? 1 : kFree);
    put32(out, at + 0x74, start);
    put32(out, at + 0x78, size);
}

// A version 3 compound document whose one stream "Workbook" holds `stream`,
// in regular sectors (the mini stream cutoff is 0): the allocation table
// first, then the directory, then the stream.
std::string compoundDocument(std::string_view stream) {
    const std::size_t streamSectors = (stream.size() + kSector - 1) / kSector;
    std::size_t tableSectors = 1;
    while (tableSectors * (kSector / 4) < tableSectors + 1 + streamSectors) ++tableSectors;
    const std::size_t sectors = tableSectors + 1 + streamSectors;
    std::string out((sectors + 1) * kSector, '\0');
    std::memcpy(out.data(), kSignature.data(), kSignature.size());
    put16(out, 0x18, 0x3E);
    put16(out, 0x1A, 3);
    put16(out, 0x1C, 0xFFFE);
    put16(out, 0x1E, 9);
    put16(out, 0x20, 6);
    put32(out, 0x2C, static_cast<std::uint32_t>(tableSectors));
    put32(out, 0x30, static_cast<std::uint32_t>(tableSectors));
    put32(out, 0x38, 0);
    put32(out, 0x3C, kEndOfChain);
    put32(out, 0x44, kEndOfChain);
    for (std::size_t i = 0; i < 109; ++i)
        put32(out, 0x4C + 4 * i, i < tableSectors ? static_cast<std::uint32_t>(i) : kFree);

    const auto sectorAt = [](std::size_t sector) { return (sector + 1) * kSector; };
    for (std::size_t s = 0; s < tableSectors * (kSector / 4); ++s) {
        std::uint32_t next = kFree;
        if (s < tableSectors) {
            next = kTableSector;
        } else if (s == tableSectors) {
            next = kEndOfChain;  // the directory, one sector
        } else if (s < sectors) {
            next = s + 1 < sectors ? static_cast<std::uint32_t>(s + 1) : kEndOfChain;
        }
        put32(out, sectorAt(s / (kSector / 4)) + 4 * (s % (kSector / 4)), next);
    }
    const std::size_t directory = sectorAt(tableSectors);
    putEntry(out, directory, "Root Entry", 5, kEndOfChain, 0);
    putEntry(out, directory + 128, "Workbook", 2,
             streamSectors ? static_cast<std::uint32_t>(tableSectors + 1) : kEndOfChain,
             static_cast<std::uint32_t>(stream.size()));
    for (std::size_t e = 2; e < 4; ++e) {
        put32(out, directory + 128 * e + 0x44, kFree);
        put32(out, directory + 128 * e + 0x48, kFree);
        put32(out, directory + 128 * e + 0x4C, kFree);
    }
    std::copy(stream.begin(), stream.end(), out.begin() + static_cast<std::ptrdiff_t>(sectorAt(tableSectors + 1)));
    return out;
}

}  // namespace

void xlsWorkbook(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = scratchFolder() / "fuzz.xls";
    const bool whole = size >= kSignature.size() && std::memcmp(data, kSignature.data(), kSignature.size()) == 0;
    writeFile(file, whole ? std::string(bytes) : compoundDocument(bytes));
    readWorkbook(file);
}

}  // namespace fuzz
